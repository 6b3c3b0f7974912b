// Repainting the device picture while its lighting effect runs: 170 lit spots
// (a keyboard's keys) on a select panel, painted headless into the window's
// surface. Each frame gives every spot a new colour, or only one spot; the
// counters are the milliseconds per frame and their share of a 60 Hz frame
// (16.7 ms). With a light image the spot tints it, without one it glows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "support/TempFolder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/render/CImageCache.h"
#include "ui/render/CWindowPainter.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace {

using p905::CDeviceKeyButtonUI;

// 170 spots in 17 columns make 10 rows; a 40-pixel pitch with 36-pixel spots leaves 4 pixels
// between neighbours.
constexpr int kSpots = 170;
constexpr int kColumns = 17;
constexpr int kPitch = 40;
constexpr double kFrameMs = 16.7;

// Spot i sits at 10 + column·40, 10 + row·40; spot 18, for example, is column 1, row 1, covering
// 50,50 to 86,86, and the last spot, 169, covers 650,370 to 686,406.
std::string Picture(bool lightImage) {
    std::string body;
    for (int i = 0; i < kSpots; ++i) {
        const int x = 10 + (i % kColumns) * kPitch;
        const int y = 10 + (i / kColumns) * kPitch;
        body += "<DeviceKeyButton float=\"true\" name=\"light_" + std::to_string(i) + "\" pos=\"" + std::to_string(x) +
                "," + std::to_string(y) + "," + std::to_string(x + 36) + "," + std::to_string(y + 36) +
                "\" bkcolor=\"#FF262B35\" borderround=\"8,8\"" + (lightImage ? " lightimage=\"light.png\"" : "") + "/>";
    }
    return "<Window><SelectPanel name=\"SelectPanel\" bkcolor=\"#FF16191F\">" + body + "</SelectPanel></Window>";
}

// The colour word of the device pages for one frame of a running rainbow.
uint32_t FrameColour(int frame, int spot) {
    // Shifts bind tighter than |, so each term is shifted before it is combined, and the top byte
    // stays zero; for frame 1 and spot 2 the step is 13, giving 0x1AF20D.
    const auto step = static_cast<uint32_t>((frame * 7 + spot * 3) & 0xFF);
    return step | (255 - step) << 8 | ((step * 2) & 0xFF) << 16;
}

void RepaintPicture(benchmark::State& state, bool everySpot, bool lightImage) {
    p905::test::TempFolder folder;
    // The resource path is global state, so it is saved here and restored once the window is gone,
    // so that later cases find their own files.
    const std::string oldPath = p905::CPaintManagerUI::GetResourcePath();
    p905::CPaintManagerUI::SetResourcePath(folder.Path() + "/");
    // Clearing the cache makes light.png load from this run's folder rather than from an image of
    // the same name cached earlier.
    p905::CImageCache::Instance().Clear();
    p905::test::WritePng(folder.File("light.png"), 36, 36, 0xFFFFFFFF, 4);
    {
        // 17·40+20 by 10·40+20 is 700 by 420, which holds the last spot with a margin.
        p905::CHeadlessWindowUI window(kColumns * kPitch + 20, (kSpots / kColumns) * kPitch + 20);
        p905::test::PanelClassesCallback callback;
        if (window.Build(Picture(lightImage), &callback) == nullptr) {
            state.SkipWithError("the picture could not be built");
            return;
        }
        std::vector<CDeviceKeyButtonUI*> spots;
        for (int i = 0; i < kSpots; ++i) {
            spots.push_back(dynamic_cast<CDeviceKeyButtonUI*>(window.Manager().FindControl("light_" + std::to_string(i))));
            // Every spot is lit with frame 0's colours before any timing starts, so the timed
            // frames repaint a picture that is already lit.
            spots.back()->SetLight(FrameColour(0, i), 255, true);
        }
        p905::CWindowPainter painter(window.Manager());
        // This first paint falls outside the measured loop.
        painter.Paint(true);
        int frame = 1;
        const auto started = std::chrono::steady_clock::now();
        for (auto _ : state) {
            if (everySpot) {
                for (int i = 0; i < kSpots; ++i) spots[static_cast<size_t>(i)]->SetLight(FrameColour(frame, i), 200, true);
            } else {
                // In single-spot mode the changed spot walks through all 170 in turn; frame 171,
                // for example, changes spot 1.
                spots[static_cast<size_t>(frame % kSpots)]->SetLight(FrameColour(frame, 0), 200, true);
            }
            benchmark::DoNotOptimize(painter.Paint());
            ++frame;
        }
        // Real time is taken over the whole loop and divided by the iteration count; 8.35 ms per
        // frame would give an of_60hz_frame of 0.5.
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
        const double perFrameMs = elapsed.count() / static_cast<double>(state.iterations());
        state.counters["frame_ms"] = perFrameMs;
        state.counters["of_60hz_frame"] = perFrameMs / kFrameMs;
    }
    // This restore runs after the inner block closes, so the window is destroyed first; the cache
    // is cleared again so that later cases do not see this light.png.
    p905::CPaintManagerUI::SetResourcePath(oldPath);
    p905::CImageCache::Instance().Clear();
}

void BM_EverySpotChanges_Glow(benchmark::State& state) { RepaintPicture(state, true, false); }
void BM_OneSpotChanges_Glow(benchmark::State& state) { RepaintPicture(state, false, false); }
void BM_EverySpotChanges_LightImage(benchmark::State& state) { RepaintPicture(state, true, true); }
void BM_OneSpotChanges_LightImage(benchmark::State& state) { RepaintPicture(state, false, true); }

// Each case runs for at least one second of wall-clock time and reports in milliseconds.
BENCHMARK(BM_EverySpotChanges_Glow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_OneSpotChanges_Glow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_EverySpotChanges_LightImage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_OneSpotChanges_LightImage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
