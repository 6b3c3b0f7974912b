// The body of the demo programs the display tests start: the main window's
// skin on the X display, a virtual mouse by cable, and a window of the demo's
// own (a CMainWnd that reports on stdout) run until it closes. The window's
// timer starts its work once the message loop runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/GlobalControlRegistry.h"
#include "device/hid/VirtualHidBus.h"
#include "platform/AppMessages.h"
#include "shell/CMainWnd.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "ui/backend/CDisplaySession.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"

namespace p905::test {

template <class Window>
int RunDemoWindow(uintptr_t timer, unsigned periodMs) {
    VirtualHidBus::Enable(true);
    CDisplaySession display;
    if (Result opened = display.Open(); !opened) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        return 2;
    }
    CPaintManagerUI::SetInstancePath(std::string(P905_APP_FOLDER) + "/");
    CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + "skin/");
    CResourceManager::GetInstance().LoadResource("res.xml");
    RegisterInstanceMessage();
    GlobalControlRegistry::RegisterAll();
    RegisterApplicationMessages();
    sim::VirtualDevice mouse(sim::DevicePresets::Mouse());
    mouse.Plug(sim::Connection::Cable);
    int code = 1;
    {
        Window window;
        if (window.Create(0, CMainWnd::kTitle, 0x96CA0000, 0, 0, 0, 800, 572) == 0) return 3;
        window.CenterWindow();
        SetTimer(window.GetHWND(), timer, periodMs);
        code = CPaintManagerUI::MessageLoop();
    }
    mouse.UnplugAll();
    CResourceManager::GetInstance().Release();
    return code;
}

}  // namespace p905::test
