// Scrolling the macro editor's action list with its full 60 rows: one wheel
// notch through the window's messages, then the repaint, headless into the
// window's surface. The counters are the milliseconds per notch and their
// share of a 60 Hz frame (16.7 ms), the goal for smooth scrolling.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "macros/MacroDocument.h"
#include "macros/MacroStore.h"
#include "panels/CMacroControlUI.h"
#include "support/TempFolder.h"
#include "ui/controls/CListUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UIMessages.h"
#include "ui/render/CWindowPainter.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace {

// One 60 Hz frame rounded to 16.7 ms; notch_ms divided by this gives the of_60hz_frame counter.
constexpr double kFrameMs = 16.7;
// One wheel notch in WM_MOUSEWHEEL units; its sign chooses the direction.
constexpr int kWheelNotch = 120;

// The dialog builder asks this callback for control names it does not know. Only the macro
// control's class name is built; every other name gets nullptr.
class PanelCallback : public p905::IDialogBuilderCallback {
public:
    p905::CControlUI* CreateControl(std::string_view name) override {
        using p905::CMacroControlUI;
        return name == CMacroControlUI::kControlClass.className ? CMacroControlUI::kControlClass.create() : nullptr;
    }
};

// Fills a macro with kMaxRows key events so the list has every row. The flag alternates by index
// and each pair shares a code: i = 0 and 1 use 4, i = 2 and 3 use 5. The result is true only if
// creating the macro and storing the events both succeed.
bool MakeMacro(const std::string& folder) {
    p905::MacroStore store;
    store.SetFolder(folder);
    store.Load();
    std::vector<p905::MacroEvent> events;
    for (int i = 0; i < p905::CMacroControlUI::kMaxRows; ++i) {
        events.push_back(p905::MacroDocument::MakeEvent(p905::MacroEventType::Key, i % 2 == 0, 4 + i / 2, 20));
    }
    return store.CreateMacro().ok() && store.StoreEvents(0, events).ok();
}

// The editor is built from its skin XML into a 560 × 400 headless window, loaded with the full
// macro, and painted once. Each iteration then sends one wheel notch and repaints.
void ScrollSixtyRows(benchmark::State& state) {
    p905::test::TempFolder folder;
    // The resource path is saved so the end of the function can restore it after pointing it at
    // the skin root.
    const std::string oldPath = p905::CPaintManagerUI::GetResourcePath();
    p905::CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_ROOT) + "/");
    p905::CResourceManager::GetInstance().LoadLanguage("lan_en.xml");
    {
        p905::CHeadlessWindowUI window(560, 400);
        PanelCallback callback;
        window.Build("XML\\CustomControlXML\\MacroControl.xml", &callback);
        // dynamic_cast gives nullptr for a missing control or one of the wrong type, and the check
        // below turns either case into a skipped benchmark.
        auto* panel = dynamic_cast<p905::CMacroControlUI*>(window.Manager().FindControl("MacroControlItem"));
        auto* list = dynamic_cast<p905::CListUI*>(window.Manager().FindControl("macro_action_list"));
        if (panel == nullptr || list == nullptr || !MakeMacro(folder.Path())) {
            state.SkipWithError("the editor could not be built");
            return;
        }
        panel->BindControls();
        panel->SetMacroFolder(folder.Path());
        panel->LoadMacroList();
        // The first macro name is selected before SelectMacro, so the action list is filled with
        // that macro's rows.
        dynamic_cast<p905::CListUI*>(window.Manager().FindControl("macro_name_list"))->SelectItem(0);
        panel->SelectMacro();
        p905::CWindowPainter painter(window.Manager());
        // One paint before the timed loop, so the first iteration does not also pay for the
        // initial paint.
        painter.Paint(true);
        const p905::CDuiPoint centre = list->GetPos().Center();
        // Packs the list's centre like a wheel message's point: y goes in the high 16 bits and x
        // in the low 16. For example, (280, 200) gives (200 << 16) | 280.
        const auto point = static_cast<p905::LParam>((centre.y << 16) | (centre.x & 0xFFFF));
        int direction = -1;  // down first
        double scrolledPx = 0;
        const auto started = std::chrono::steady_clock::now();
        for (auto _ : state) {
            const int before = list->GetScrollPosY();
            // The delta goes in the high word of WParam. Going down, -120 & 0xFFFF = 0xFF88, which
            // is then shifted up 16 bits.
            window.HandleMessage(p905::WM_MOUSEWHEEL, static_cast<p905::WParam>((direction * kWheelNotch) & 0xFFFF) << 16,
                                 point);
            if (list->GetScrollPosY() == before) direction = -direction;  // an end: turn round
            // Counts the real movement, so notches that bounced off an end add nothing.
            scrolledPx += std::abs(list->GetScrollPosY() - before);
            benchmark::DoNotOptimize(painter.Paint());
        }
        // Measured around the whole loop, so benchmark bookkeeping is included. For example, 500
        // ms over 100 notches gives 5 ms, or 0.30 of a frame.
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
        const double perNotchMs = elapsed.count() / static_cast<double>(state.iterations());
        state.counters["notch_ms"] = perNotchMs;
        state.counters["of_60hz_frame"] = perNotchMs / kFrameMs;
        state.counters["rows"] = panel->RowCount();
        // Most notches move the list: the repaint is of rows that moved.
        state.counters["px_per_notch"] = scrolledPx / static_cast<double>(state.iterations());
    }
    // The language text map and resource path are put back so later benchmarks in the same process
    // start from the previous settings.
    p905::CResourceManager::GetInstance().ResetTextMap();
    p905::CPaintManagerUI::SetResourcePath(oldPath);
}

// Wall-clock time is used, with at least one second of iterations.
BENCHMARK(ScrollSixtyRows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
