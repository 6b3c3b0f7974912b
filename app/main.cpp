// P905-DAL: the configuration utility's entry point. It takes no command line
// of its own; "--screenshot FILE" writes the main window, once the devices
// are found and connected, to a PNG file without a display and ends;
// "--device NAME" and "--tab N" choose the page and its function tab,
// "--light-sync" starts the common lighting from that page first, and
// "--window PalletDialog" writes the colour picker over it instead.
#include "app/CApplication.h"
#include "app/TerminationSignals.h"
#include "ui/backend/CDisplaySession.h"

int main(int argc, char** argv) {
    p905::TerminationSignals::Block();
    p905::CDisplaySession display;
    display.ParseCommandLine(argc, argv);
    p905::CApplication::Options options;
    options.display = &display;
    options.watchSignals = true;
    p905::CApplication::ParseScreenshotChoice(argc, argv, options);
    p905::CApplication application(std::move(options));
    return application.Run();
}
