// P905-DAL: the configuration utility's entry point. It takes no command line
// of its own; "--screenshot FILE" writes the main window at start to a PNG
// file and ends (headless checks of the skin).
#include <string>
#include <string_view>

#include "app/CApplication.h"
#include "app/TerminationSignals.h"

int main(int argc, char** argv) {
    p905::CApplication::Options options;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--screenshot") options.screenshotPath = argv[i + 1];
    }
    p905::TerminationSignals::Block();
    options.watchSignals = true;
    p905::CApplication application(std::move(options));
    return application.Run();
}
