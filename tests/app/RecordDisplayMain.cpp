// The main window on a real X display with the virtual bus and the input hook
// the program picks there (X11): a virtual mouse is plugged at start, and once
// its page has read the mouse the macro tab is shown with one new macro
// selected. The program says on standard output, in screen coordinates,
//   "ready start X Y"       where the record button is,
//   "recording stop X Y"    once a recording runs, where the stop button is,
//   "rows N R0 R1 ..."      whenever the action list changes while recording
//                           (each row "type:button:down|up"),
//   "stopped rows N ..."    once the recording has ended, the same list,
// and keeps running until it is ended.
#include <cstdio>
#include <memory>
#include <string>

#include "DemoWindowMain.h"
#include "device/models/CTorvaneUSBDevice.h"
#include "panels/CDeviceOptionUI.h"
#include "panels/CMacroControlUI.h"
#include "shell/CMainWnd.h"
#include "sim/DevicePresets.h"
#include "sim/VirtualDevice.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {
namespace {

constexpr uintptr_t kSetUpTimer = 77;
constexpr uintptr_t kSetUpPeriodMs = 100;

class RecordWindow : public CMainWnd {
public:
    void Notify(TNotifyUI& msg) override {
        CMainWnd::Notify(msg);
        Report();
    }

protected:
    LResult HandleCustomMessage(uint32_t msg, WParam wParam, LParam lParam, bool& handled) override {
        if (msg == WM_TIMER && wParam == kSetUpTimer) {
            SetUp();
            return 0;
        }
        const LResult result = CMainWnd::HandleCustomMessage(msg, wParam, lParam, handled);
        Report();
        return result;
    }

private:
    CControlUI* PageControl(const char* name) {
        CTorvaneUSBDevice* page = CurrentDevice();
        return page != nullptr ? GetPaintManager().FindSubControlByName(page, name) : nullptr;
    }
    // The centre of a control on the screen.
    std::string ScreenCentre(const char* name) {
        GetPaintManager().UpdateLayout();
        CControlUI* control = PageControl(name);
        if (control == nullptr) return "0 0";
        const CDuiRect frame = GetWindowRect();
        const CDuiRect& pos = control->GetPos();
        return std::to_string(frame.left + (pos.left + pos.right) / 2) + " " +
               std::to_string(frame.top + (pos.top + pos.bottom) / 2);
    }
    // Once the mouse's page has read the mouse: its macro tab with one new macro.
    void SetUp() {
        CTorvaneUSBDevice* page = CurrentDevice();
        if (editor_ != nullptr || !IsWindowVisible() || page == nullptr || page->IsConnecting() ||
            page->InfoBlock().KeyCount() == 0) {
            return;
        }
        auto* tab = dynamic_cast<COptionUI*>(PageControl("macro_Op_tab"));
        editor_ = dynamic_cast<CMacroControlUI*>(PageControl("MacroControlItem"));
        if (tab == nullptr || editor_ == nullptr) {
            std::printf("no macro editor\n");
            std::fflush(stdout);
            Close(1);
            return;
        }
        ::p905::KillTimer(GetHWND(), kSetUpTimer);
        tab->Selected(true);
        editor_->AddMacro();
        std::printf("ready start %s\n", ScreenCentre("macro_btn_starredio").c_str());
        std::fflush(stdout);
    }
    std::string Rows() const {
        std::string rows = std::to_string(editor_->RowCount());
        for (int row = 0; row < editor_->RowCount(); ++row) {
            const MacroEvent event = editor_->ActionRowEvent(row);
            rows += " " + std::to_string(event.type) + ":" + std::to_string(event.button) + ":" +
                    (event.down ? "down" : "up");
        }
        return rows;
    }
    void Report() {
        if (editor_ == nullptr) return;
        if (IsRecording() && !recording_) {
            recording_ = true;
            rows_ = editor_->RowCount();
            std::printf("recording stop %s\n", ScreenCentre("macro_btn_stopredio").c_str());
        } else if (recording_ && editor_->RowCount() != rows_) {
            rows_ = editor_->RowCount();
            std::printf("rows %s\n", Rows().c_str());
        }
        if (!IsRecording() && recording_) {
            recording_ = false;
            std::printf("stopped rows %s\n", Rows().c_str());
        }
        std::fflush(stdout);
    }

    CMacroControlUI* editor_ = nullptr;
    bool recording_ = false;
    int rows_ = 0;
};

}  // namespace
}  // namespace p905

int main() { return p905::test::RunDemoWindow<p905::RecordWindow>(p905::kSetUpTimer, p905::kSetUpPeriodMs); }
