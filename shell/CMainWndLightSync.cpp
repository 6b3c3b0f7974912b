// The main window's common lighting: starting it from the current page
// ("deng_same_mode"), the synchronised marks of the device list entries,
// and every page leaving it when fewer than two devices take part. The
// lighting clock (slot 8) drives the synchronised pages from then on.
#include <algorithm>
#include <utility>

#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/ILightPanel.h"
#include "panels/CDeviceOptionUI.h"
#include "shell/CMainWnd.h"
#include "shell/LightSyncClock.h"
#include "shell/LightSyncTable.h"

namespace p905 {
namespace {

// The values every synchronised page takes from the source page's light info.
constexpr std::pair<uint8_t LightSyncState::*, uint8_t LightInfoRecord::*> kSharedFields[] = {
    {&LightSyncState::brightness, &LightInfoRecord::brightness},
    {&LightSyncState::speed, &LightInfoRecord::speed},
    {&LightSyncState::direction, &LightInfoRecord::effectOption},
    {&LightSyncState::colourful, &LightInfoRecord::multiColor},
    {&LightSyncState::red, &LightInfoRecord::red},
    {&LightSyncState::green, &LightInfoRecord::green},
    {&LightSyncState::blue, &LightInfoRecord::blue},
};

}  // namespace

std::vector<CTorvaneUSBDevice*> CMainWnd::LightSyncPushOrder() const {
    std::vector<CTorvaneUSBDevice*> pages;
    for (const auto* list : {&m_mousePages, &m_padPages, &m_headsetPages, &m_keyboardPages}) {
        pages.insert(pages.end(), list->begin(), list->end());
    }
    return pages;
}

void CMainWnd::StartLightSync() {
    CTorvaneUSBDevice* source = CurrentDevice();
    if (source == nullptr) return;
    const LightInfoRecord light = source->LightInfo();
    LightSyncState state = m_lightSync->State();
    if (LightSyncTable::HasRow(source->DeviceKind())) {
        const std::optional<uint8_t> effect = LightSyncTable::EffectOfMode(source->DeviceKind(), light.selectItem);
        if (!effect) return;  // a mode without a common effect starts nothing
        state.effect = *effect;
    }
    for (const auto& [shared, own] : kSharedFields) state.*shared = light.*own;
    m_lightSync->SetState(state);

    // Each page keeps the bytes of its own record that are not shared.
    for (const auto* list : {&m_keyboardPages, &m_mousePages, &m_padPages, &m_headsetPages}) {
        for (CTorvaneUSBDevice* page : *list) {
            if (!page->Channel().IsConnected()) continue;
            LightInfoRecord record = page->LightInfo();
            if (const std::optional<uint8_t> mode = LightSyncTable::ModeOfEffect(page->DeviceKind(), state.effect)) {
                record.selectItem = *mode;
            }
            for (const auto& [shared, own] : kSharedFields) record.*own = state.*shared;
            page->Channel().SetLightPaused(true);
            WriteLighting(*page, record);
            if (ILightPanel* panel = page->LightPanel(); panel != nullptr) panel->ShowLightInfo(page->LightInfo());
        }
    }
    RefreshSyncMarks();
    m_lightSync->Wake();
}

void CMainWnd::LeaveLightSync() {
    for (CTorvaneUSBDevice* page : LightSyncPushOrder()) page->Channel().SetLightPaused(false);
}

// The marks follow the pages' flags. The common lighting needs two shown
// devices: with fewer taking part every page leaves it (a lone page would
// go on showing the clock's effect without a mark).
void CMainWnd::RefreshSyncMarks() {
    const std::vector<CDeviceOptionUI*> entries = DeviceEntries();
    auto synchronised = [](const CDeviceOptionUI* entry) {
        return entry->Page() != nullptr && entry->Page()->Channel().IsLightPaused();
    };
    const auto taking = std::count_if(entries.begin(), entries.end(),
                                      [&](const CDeviceOptionUI* e) { return e->IsShown() && synchronised(e); });
    if (taking < 2) LeaveLightSync();
    for (CDeviceOptionUI* entry : entries) entry->SetSynchronised(taking >= 2 && synchronised(entry));
}

}  // namespace p905
