// The main window on a real display with the virtual bus: a virtual mouse is
// plugged at start, a virtual keyboard once the window shows. The program
// says on standard output where the keyboard's entry is ("keyboard entry X Y",
// client coordinates) and when the keyboard's page shows after a click on
// it ("keyboard page shown"), then ends.
#include <cstdio>
#include <memory>

#include "DemoWindowMain.h"
#include "device/models/CTorvaneUSBDevice.h"
#include "panels/CDeviceOptionUI.h"
#include "shell/CMainWnd.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/UIMessages.h"
#include "ui/layout/CTabLayoutUI.h"

namespace p905 {
namespace {

constexpr uintptr_t kWatchTimer = 77;

class StripWindow : public CMainWnd {
public:
    void Notify(TNotifyUI& msg) override {
        CMainWnd::Notify(msg);
        if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) ReportPage();
    }

    std::unique_ptr<sim::VirtualDevice> keyboard;

protected:
    LResult HandleCustomMessage(uint32_t msg, WParam wParam, LParam lParam, bool& handled) override {
        if (msg == WM_TIMER && wParam == kWatchTimer) {
            Watch();
            return 0;
        }
        return CMainWnd::HandleCustomMessage(msg, wParam, lParam, handled);
    }

private:
    CDeviceOptionUI* KeyboardEntry() {
        for (CDeviceOptionUI* entry : DeviceEntries()) {
            if (entry->Kind() == 1) return entry;
        }
        return nullptr;
    }
    // Plugs the keyboard once the window shows, then says where its entry is.
    void Watch() {
        if (!IsWindowVisible()) return;
        if (!keyboard) {
            keyboard = std::make_unique<sim::VirtualDevice>(sim::DevicePresets::Keyboard());
            keyboard->Plug(sim::Connection::Cable);
            std::printf("keyboard plugged\n");
            std::fflush(stdout);
            return;
        }
        CDeviceOptionUI* entry = KeyboardEntry();
        if (entry == nullptr || !entry->IsShown() || entry->ConnectCount() == 0 || reported_) return;
        const CDuiRect rc = entry->GetPos();
        std::printf("keyboard entry %d %d\n", rc.left + 32, rc.top + 32);
        std::fflush(stdout);
        reported_ = true;
    }
    void ReportPage() {
        CDeviceOptionUI* entry = KeyboardEntry();
        auto* pages = static_cast<CTabLayoutUI*>(GetPaintManager().FindControl("device_switch"));
        if (entry == nullptr || pages == nullptr || CurrentDevice() != entry->Page()) return;
        if (pages->GetCurSel() != pages->GetItemIndex(entry->Page()) || !entry->Page()->IsVisible()) return;
        std::printf("keyboard page shown\n");
        std::fflush(stdout);
        Close(0);
    }
    bool reported_ = false;
};

}  // namespace
}  // namespace p905

int main() { return p905::test::RunDemoWindow<p905::StripWindow>(p905::kWatchTimer, 100); }
