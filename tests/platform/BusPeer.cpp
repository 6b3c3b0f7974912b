// A second program for the desktop-bus tests. Modes:
//   single-instance            the start-up guard: prints "first" or "second";
//                              a second instance broadcasts the instance message
//   capture <class> <title>    plays the audio-capture program until command 5
//   busy <class> <title>       publishes a window and never answers (stops on SIGTERM)
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/DesktopBus.h"
#include "platform/NamedMutex.h"
#include "platform/WindowMessages.h"

using namespace p905;

namespace {

void Say(const std::string& line)
{
    // The flush lets a test reading this pipe see each line at once rather than when the buffer
    // fills.
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int SingleInstance()
{
    const uint32_t instanceMsg = RegisterWindowMessage("P905-DAL");
    DesktopBus bus;
    // The result is not checked, so the guard still runs when there is no bus.
    bus.Connect();
    NamedMutex mutex;
    // Only a second instance broadcasts, and it uses wParam 0 and lParam 1, which the waiting test
    // checks for.
    if (mutex.Create("P905-DAL", &bus) == NamedMutex::CreateResult::AlreadyExists) {
        bus.BroadcastSystemMessage(instanceMsg, 0, 1);
        Say("second");
        return 0;
    }
    Say("first");
    return 0;
}

class CaptureWindow : public IMessageTarget {
public:
    CaptureWindow(DesktopBus& bus, std::string mainClass, std::string mainTitle)
        : bus_(bus), mainClass_(std::move(mainClass)), mainTitle_(std::move(mainTitle))
    {
    }

    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override
    {
        // Command 0 returns the main window's answer plus 1000, so a main window that answers 77
        // makes the caller see 1077.
        if (msg == recorderMsg && wParam == 0) {
            // Link: answer with a spectrum frame, sent back while the caller waits.
            const WindowHandle main = bus_.FindWindow(mainClass_, mainTitle_);
            // Byte i holds (i*7+3) mod 256: i=1 gives 10, and i=40 gives 283, stored as 27.
            std::vector<uint8_t> frame(2000);
            for (size_t i = 0; i < frame.size(); ++i)
                frame[i] = static_cast<uint8_t>(i * 7 + 3);
            CopyDataStruct block{1, static_cast<uint32_t>(frame.size()), frame.data()};
            const LResult got = SendMessage(main, WM_COPYDATA, handle, reinterpret_cast<LParam>(&block));
            return got + 1000;
        }
        if (msg == recorderMsg && wParam == 5) {
            // Ends RunMessageLoop in Capture, which then withdraws and destroys the window.
            PostQuitMessage(0);
            return 5;
        }
        if (msg == lightNotifyMsg) {
            // Printed so that the test can read the broadcast's wParam and lParam from this
            // program's output.
            Say("broadcast " + std::to_string(wParam) + " " + std::to_string(lParam));
            return 0;
        }
        return 0;
    }

    uint32_t recorderMsg = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBE19}");
    uint32_t lightNotifyMsg = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF16}");
    // Set by Capture after construction, since CreateWindowHandle needs the window's address.
    WindowHandle handle = 0;

private:
    DesktopBus& bus_;
    std::string mainClass_;
    std::string mainTitle_;
};

int Capture(const char* mainClass, const char* mainTitle)
{
    DesktopBus bus;
    if (!bus.Connect())
        return 2;
    NamedMutex mutex;
    // Exit code 3 when another holder already has this name; 2 and 4 mark a failed connect and a
    // failed publish.
    if (mutex.Create("P905-DALAudioRecord", &bus) != NamedMutex::CreateResult::Created)
        return 3;
    CaptureWindow window(bus, mainClass, mainTitle);
    window.handle = CreateWindowHandle(&window);
    if (!bus.PublishWindow(window.handle, "P905-DALAudioRecord", "P905-DALAUDIORECORD"))
        return 4;
    // Printed only after publishing, so the test can find the window as soon as it reads this.
    Say("ready");
    const int code = RunMessageLoop();
    bus.WithdrawWindow(window.handle);
    DestroyWindowHandle(window.handle);
    return code;
}

class SilentWindow : public IMessageTarget {
public:
    LResult HandleMessage(uint32_t, WParam, LParam) override { return 0; }
};

int Busy(const char* className, const char* title)
{
    DesktopBus bus;
    if (!bus.Connect())
        return 2;
    // Registering the text here lets incoming "Game_End" calls reach the window and wait, rather
    // than being refused as unknown.
    RegisterWindowMessage("Game_End");
    SilentWindow window;
    const WindowHandle handle = CreateWindowHandle(&window);
    if (!bus.PublishWindow(handle, className, title))
        return 4;
    Say("ready");
    // Never pumps: calls to the window stay unanswered.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    // SIGTERM must be blocked before sigwait, or it would end the process by its default action
    // instead of being taken here.
    sigprocmask(SIG_BLOCK, &set, nullptr);
    int signal = 0;
    sigwait(&set, &signal);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "single-instance")
        return SingleInstance();
    // Exactly a class and a title must follow the mode.
    if (mode == "capture" && argc == 4)
        return Capture(argv[2], argv[3]);
    if (mode == "busy" && argc == 4)
        return Busy(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s single-instance | capture <class> <title> | busy <class> <title>\n", argv[0]);
    return 64;
}
