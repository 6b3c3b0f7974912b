// The main window's device list: the products' entries, battery controls and
// pages, built on a product's first arrival and kept until exit, and what
// the detection's arrivals and removals, the entries' link changes and the
// user's selection do to them. All of it runs on the UI thread; what waits
// for a device (the link queries) runs on the off-UI worker.
#include <algorithm>

#include "device/hid/SupportedDeviceTable.h"
#include "device/models/CTorvaneKeyboardDevice.h"
#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/CTorvaneMousePadDevice.h"
#include "device/models/ILightPanel.h"
#include "device/models/CTorvaneUSBDevice.h"
#include "profiles/ProfileFolders.h"
#include "panels/CDeviceOptionUI.h"
#include "panels/CMpDevicePowerUI.h"
#include "platform/DebugOutput.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "shell/CGenericDevicePage.h"
#include "shell/CMainWnd.h"
#include "shell/DeviceDetection.h"
#include "shell/DevicePageFactory.h"
#include "shell/DeviceTemplates.h"
#include "shell/LightSyncClock.h"
#include "shell/MainWndMessages.h"
#include "shell/OffUiWorker.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CDialogBuilder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/layout/CTabLayoutUI.h"

namespace p905 {

namespace {

bool IsReceiverKind(uint8_t kind) { return kind == kKindMouseReceiver || kind == kKindKeyboardReceiver; }
bool IsCableKind(uint8_t kind) { return kind == kKindMouseCable || kind == kKindKeyboardCable; }
bool IsMouseKind(uint8_t kind) { return kind == kKindMouseCable || kind == kKindMouseReceiver; }
bool IsKeyboardKind(uint8_t kind) { return kind == kKindKeyboardCable || kind == kKindKeyboardReceiver; }

// The same interface of the same product.
bool SameRow(const SupportedDeviceRow& a, const SupportedDeviceRow& b) {
    // All six identifying fields must match. The path and connection state are not compared, so a
    // row matches a page's identity however it happens to be bound at the moment.
    return a.vendorId == b.vendorId && a.productId == b.productId && a.kind == b.kind && a.role == b.role &&
           a.interfaceNumber == b.interfaceNumber && a.collectionNumber == b.collectionNumber;
}

// Gives null both for a null control and for one that is not a tab layout, so callers need only
// one test.
CTabLayoutUI* AsTabs(CControlUI* control) {
    return control != nullptr ? static_cast<CTabLayoutUI*>(control->GetInterface("TabLayout")) : nullptr;
}

// SwitchConnection asks the receiver up to 26 times and pauses 50 ms after each failed try, the
// last one included. That is at most 1.3 s of pauses, plus the time the queries themselves take.
constexpr int kQueryLinkTries = 26;
constexpr uint32_t kQueryLinkPauseMs = 50;

}  // namespace

// ---- what the list holds ------------------------------------------------------

std::vector<CDeviceOptionUI*> CMainWnd::DeviceEntries() const {
    // The list is rebuilt from the control tree on every call. An entry's index is its position
    // among the DeviceOption children only, since children of other types are skipped. An empty
    // vector comes back when the skin has no entry list.
    std::vector<CDeviceOptionUI*> entries;
    CControlUI* control = m_pm.FindControl(DeviceTemplates::kEntryList);
    auto* list = control != nullptr ? static_cast<CContainerUI*>(control->GetInterface("Container")) : nullptr;
    if (list == nullptr) return entries;
    for (int i = 0; i < list->GetCount(); ++i) {
        if (auto* entry = static_cast<CDeviceOptionUI*>(list->GetItemAt(i)->GetInterface("DeviceOption"))) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// A negative or too large index gives null. Each call rebuilds the whole list.
CDeviceOptionUI* CMainWnd::EntryAt(int index) const {
    const std::vector<CDeviceOptionUI*> entries = DeviceEntries();
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return nullptr;
    return entries[static_cast<size_t>(index)];
}

// Entries without a page never match. When several match, the first in list order wins.
CDeviceOptionUI* CMainWnd::EntryOfIdentity(const SupportedDeviceRow& identity) const {
    for (CDeviceOptionUI* entry : DeviceEntries()) {
        if (entry->Page() != nullptr && SameRow(entry->Page()->Identity(), identity)) return entry;
    }
    return nullptr;
}

int CMainWnd::ShownEntryCount() const {
    const std::vector<CDeviceOptionUI*> entries = DeviceEntries();
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](auto* e) { return e->IsShown(); }));
}

// Shown stands for connected. BindRow and OnEntryLinkChanged show an entry only once its device is
// opened or found, and EntryDisconnected hides it.
int CMainWnd::ConnectedEntryCount() const { return ShownEntryCount(); }

// A selected entry that is hidden is passed over.
CTorvaneUSBDevice* CMainWnd::CurrentDevice() const {
    for (CDeviceOptionUI* entry : DeviceEntries()) {
        if (entry->IsShown() && entry->IsSelected()) return entry->Page();
    }
    return nullptr;
}

// This is the first command row with the same vendor, product and kind; interface and collection
// numbers are ignored. It is -1 when the table has no such row. For example, a product's
// mouse-cable event row maps to that product's mouse-cable command row.
int CMainWnd::CommandRowOf(const SupportedDeviceRow& row) const {
    for (size_t i = 0; i < m_deviceTable->Size(); ++i) {
        const SupportedDeviceRow candidate = m_deviceTable->Row(i);
        if (candidate.vendorId == row.vendorId && candidate.productId == row.productId && candidate.kind == row.kind &&
            candidate.role == kRoleCommand) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The row a product's page is known by: the command row, and for a product
// with a cable the cable's.
int CMainWnd::IdentityRowOf(int index) const {
    // An event row first becomes its command row, and a receiver with a valid partner becomes that
    // partner. Example: event row 7 maps to command row 5, which is a receiver with partner 3, so
    // the result is 3. A cable command row maps to itself. The result is -1 when an event row has
    // no command row.
    SupportedDeviceRow row = m_deviceTable->Row(static_cast<size_t>(index));
    if (row.role == kRoleEvent) {
        index = CommandRowOf(row);
        if (index < 0) return -1;
        row = m_deviceTable->Row(static_cast<size_t>(index));
    }
    if (IsReceiverKind(row.kind) && row.hasPartner && row.partner >= 0 &&
        static_cast<size_t>(row.partner) < m_deviceTable->Size()) {
        return row.partner;
    }
    return index;
}

bool CMainWnd::PartnerBound(int index) const {
    const SupportedDeviceRow row = m_deviceTable->Row(static_cast<size_t>(index));
    // A partner index outside the table counts as not bound. So does a partner that does not point
    // back to this row, is disconnected, or has an empty path.
    if (!row.hasPartner || row.partner < 0 || static_cast<size_t>(row.partner) >= m_deviceTable->Size()) return false;
    const SupportedDeviceRow partner = m_deviceTable->Row(static_cast<size_t>(row.partner));
    return partner.partner == index && partner.connected && !partner.path.empty();
}

CDeviceOptionUI* CMainWnd::EntryOfRow(int index) const {
    const int identity = IdentityRowOf(index);
    // Null when the row has no identity row or no entry has been built for that product yet.
    return identity >= 0 ? EntryOfIdentity(m_deviceTable->Row(static_cast<size_t>(identity))) : nullptr;
}

// ---- creating a product's user interface --------------------------------------

CDeviceOptionUI* CMainWnd::CreateProductUi(int index, int variant) {
    // Entries and pages are keyed by the identity row, so both connections of one product share a
    // single user interface.
    const int identityIndex = IdentityRowOf(index);
    if (identityIndex < 0) return nullptr;
    SupportedDeviceRow row = m_deviceTable->Row(static_cast<size_t>(identityIndex));
    uint8_t kind = row.kind;
    // Receiver kinds are folded into the cable kind. A receiver arrival therefore finds the
    // cable's template and lands in the same page list.
    if (kind == kKindMouseReceiver) kind = kKindMouseCable;
    if (kind == kKindKeyboardReceiver) kind = kKindKeyboardCable;
    const std::optional<size_t> found = DeviceTemplates::Find(row.vendorId, row.productId, kind, variant);
    // Without a template the product gets no user interface. BindRow then finds no page and leaves
    // the row bound but unseen.
    if (!found) return nullptr;
    const DeviceListTemplate& list = DeviceTemplates::kList[*found];
    const DevicePageTemplate& pageTemplate = DeviceTemplates::kPages[*found];

    auto* powerTabs = AsTabs(m_pm.FindControl(list.powerContainer));
    auto* pageTabs = AsTabs(m_pm.FindControl(DeviceTemplates::kPageContainer));
    CControlUI* entryList = m_pm.FindControl(DeviceTemplates::kEntryList);
    auto* entries = entryList != nullptr ? static_cast<CContainerUI*>(entryList->GetInterface("Container")) : nullptr;
    // These three containers come from the skin. If any is missing, nothing is built.
    if (powerTabs == nullptr || pageTabs == nullptr || entries == nullptr) return nullptr;

    // All three parts are built before anything is added to the tree. If one fails, all three are
    // deleted, so no half product is left behind.
    CDialogBuilder batteryBuilder;
    CControlUI* batteryRoot = batteryBuilder.Create(DeviceTemplates::kBatteryXml, this, &m_pm);
    CDialogBuilder entryBuilder;
    CControlUI* entryRoot = entryBuilder.Create(list.entryXml, this, &m_pm);
    CTorvaneUSBDevice* page = DevicePageFactory::Create(pageTemplate, this, &m_pm);
    auto* battery = batteryRoot != nullptr ? static_cast<CMpDevicePowerUI*>(batteryRoot->GetInterface("MpDevicePower")) : nullptr;
    auto* entry = entryRoot != nullptr ? static_cast<CDeviceOptionUI*>(entryRoot->GetInterface("DeviceOption")) : nullptr;
    if (battery == nullptr || entry == nullptr || page == nullptr) {
        DebugOutput::Write("设备界面创建失败: " + std::string(list.familyName));
        delete batteryRoot;
        delete entryRoot;
        delete page;
        return nullptr;
    }

    powerTabs->Add(battery);
    battery->SetKindAndVariant(kind, variant);
    m_batteries.push_back(battery);

    page->SetMainWindow(m_hWnd);
    page->BindIdentity(row);
    page->SetLightSetIndex(list.pageNumber);
    page->SetDeviceEntry(entry);
    page->SetWindowShown(IsWindowVisible());
    pageTabs->Add(page);
    PagesOfKind(kind).push_back(page);
    // The clock's page list is rebuilt for every new page so that it follows the push order. That
    // order is mouse, pad, headset, then keyboard pages.
    m_lightSync->SetPages(LightSyncPushOrder());
    if (auto* mouse = dynamic_cast<CTorvaneMouseDevice*>(page); mouse != nullptr) {
        // The profile selector of the page names the profile; until it does,
        // the page works on the model's default profile.
        mouse->SetProfileLocation(ProfileFolders::UserFolder(CTorvaneMouseDevice::kModelFolder), "");
        mouse->SetLightListPath(Folders::Join(Folders::Join(CPaintManagerUI::GetInstancePath(), "DefaultData"),
                                              CTorvaneMouseDevice::kLightListFile));
        mouse->InitPage();
    }
    if (auto* pad = dynamic_cast<CTorvaneMousePadDevice*>(page); pad != nullptr) {
        pad->SetProfileLocation(ProfileFolders::UserFolder(CTorvaneMousePadDevice::kModelFolder), "");
        pad->InitPage();
    }
    // Keyboards get a mode list file from the same DefaultData folder that mice use for their
    // light list.
    if (auto* keyboard = dynamic_cast<CTorvaneKeyboardDevice*>(page); keyboard != nullptr) {
        keyboard->SetProfileLocation(ProfileFolders::UserFolder(CTorvaneKeyboardDevice::kModelFolder), "");
        keyboard->SetLightListPath(Folders::Join(Folders::Join(CPaintManagerUI::GetInstancePath(), "DefaultData"),
                                                 CTorvaneKeyboardDevice::kModeListFile));
        keyboard->InitPage();
    }
    // Macro import and export of the page go through the window's one file dialog.
    if (IMacroPanel* macros = page->MacroPanel(); macros != nullptr) macros->SetFileDialog(&m_fileDialog);

    // The entry joins the list hidden and unsynchronised. It shows only when BindRow opens a
    // cable, or when a link check reports the device found.
    entries->Add(entry);
    entry->SetSynchronised(false);
    entry->SetGroup(list.optionGroup);
    // The tab indexes are read after the Add calls, so they are the positions ShowEntryPage later
    // selects.
    entry->BindPageTab(DeviceTemplates::kPageContainer, pageTabs->GetItemIndex(page));
    entry->SetPowerContainer(list.powerContainer, powerTabs->GetItemIndex(battery));
    entry->SetBatteryControl(battery);
    entry->SetKindAndVariant(kind, variant);
    entry->SetShown(false);
    entry->SetNameText(list.familyName);
    entry->SetPage(page);
    entry->SetMainWindow(m_hWnd);
    // Entries run their device waits on the off-UI worker. Their work ignores the worker's exit
    // event, and `done` receives the work's result.
    entry->SetOffUiRunner([this](std::function<bool()> work, std::function<void(bool)> done) {
        m_deviceWork->Run([work = std::move(work)](Event&) { return work(); }, std::move(done));
    });
    // A new page takes the current flag, so an earlier SetLightControl also reaches products that
    // arrive later.
    page->SetHostLightControl(m_lightControl);
    // Only macro downloads are reported; other download kinds are ignored.
    page->SetDownloadListener([this](CTorvaneUSBDevice::Download kind, int32_t result) {
        if (kind == CTorvaneUSBDevice::Download::kMacros) ReportMacroWrite(result);
    });
    page->SetProfileApplyListener(
        [this](const CTorvaneUSBDevice::ProfileApplyReport& report) { ReportMacroWrite(report.macros); });
    if (auto* generic = dynamic_cast<CGenericDevicePage*>(page); generic != nullptr) {
        generic->SetBatteryControl(battery);
        generic->ShowProduct(entry->NormalImage(), entry->NameKey());
    }
    return entry;
}

std::vector<CTorvaneUSBDevice*>& CMainWnd::PagesOfKind(uint8_t kind) {
    // Any kind that is neither mouse, keyboard nor mouse pad, including an unknown one, goes to
    // the headset pages.
    if (IsMouseKind(kind)) return m_mousePages;
    if (IsKeyboardKind(kind)) return m_keyboardPages;
    if (kind == kKindMousePad) return m_padPages;
    return m_headsetPages;
}

// Only the first two list templates are used here. Each one builds at most one entry, for the
// first command row that matches it. When the table has no such row, that entry is not built.
void CMainWnd::CreateStartEntries() {
    // The mouse and keyboard entries exist from the start, hidden.
    for (size_t t = 0; t < 2; ++t) {
        const DeviceListTemplate& list = DeviceTemplates::kList[t];
        for (size_t i = 0; i < m_deviceTable->Size(); ++i) {
            const SupportedDeviceRow row = m_deviceTable->Row(i);
            if (row.vendorId == list.vendorId && row.productId == list.productId && row.kind == list.kind &&
                row.role == kRoleCommand) {
                CreateProductUi(static_cast<int>(i), list.variant);
                break;
            }
        }
    }
}

// ---- arrivals and removals -------------------------------------------------------

void CMainWnd::OnDeviceArrived(WParam wParam) {
    // A row number outside the table, or an arrival before the table exists, is ignored.
    if (m_deviceTable == nullptr || wParam >= m_deviceTable->Size()) return;
    const int index = static_cast<int>(wParam);
    const SupportedDeviceRow row = m_deviceTable->Row(wParam);
    // Every kind that is neither mouse nor keyboard is logged with the third message.
    if (IsMouseKind(row.kind)) DebugOutput::Write("添加一个鼠标设备");
    else if (IsKeyboardKind(row.kind)) DebugOutput::Write("添加一个键盘设备");
    else DebugOutput::Write("添加一个鼠标垫设备");
    // The user interface is built once per product. A second interface, the other connection, or a
    // later arrival finds the existing entry through the identity row.
    if (EntryOfRow(index) == nullptr) CreateProductUi(index, 0);
    BindRow(index);
    // Each arrival, even of an event interface, shows and raises the window.
    BringToFront();
}

void CMainWnd::BindRow(int index) {
    const SupportedDeviceRow row = m_deviceTable->Row(static_cast<size_t>(index));
    CDeviceOptionUI* entry = EntryOfRow(index);
    CTorvaneUSBDevice* page = entry != nullptr ? entry->Page() : nullptr;
    if (page == nullptr) return;  // a product without a user interface stays bound, unseen
    // An event row only attaches to the page. Its path is remembered only for a mouse, and only
    // when the attach succeeded.
    if (row.role == kRoleEvent) {
        if (page->AttachEventInterface(row.path, row.kind) && IsMouseKind(row.kind)) m_lastMouseEventPath = row.path;
        // The battery of a page selected before its event interface came.
        if (entry->IsShown() && entry->IsSelected()) entry->StartBatteryPolling();
        return;
    }
    // Only a cable arrival switches. A receiver that arrives while the cable is bound leaves the
    // device on the cable.
    if (PartnerBound(index)) {
        // The product is there the other way too: a cable takes over from the receiver or hands back to it.
        if (IsCableKind(row.kind)) SwitchConnection(index, row.partner);
        return;
    }
    // A page that is already connected, for example through its other connection, keeps its
    // channel.
    if (page->Channel().IsConnected()) return;
    const bool receiver = IsReceiverKind(row.kind);
    bool opened = false;
    {
        // The open happens under the channel's I/O lock. Code that holds the same lock then never
        // sees a half-set channel.
        CriticalSection::Guard guard(page->Channel().IoLock());
        CHidDevice& device = receiver ? page->Channel().DongleInterface() : page->Channel().CableInterface();
        opened = device.Open(row.path, true, true, true, false);
        if (opened) {
            page->Channel().SetConnected(true);
            // Mode 1 is the cable and 2 the receiver. The identity is reset to the identity row,
            // which is the cable's row for a receiver pair.
            page->Channel().SetConnectionMode(receiver ? 2 : 1);
            page->BindIdentity(m_deviceTable->Row(static_cast<size_t>(IdentityRowOf(index))));
        }
    }
    if (!opened) {
        // Gone already, or not ours to open yet: the row is freed so that the
        // detection tries it again, and the entry stays as it was.
        DebugOutput::Write("设备打开失败: " + row.path);
        m_deviceTable->Unbind(index);
        if (m_detection) m_detection->RequestRescan();
        return;
    }
    // A cable entry shows at once and is selected only when no other entry is shown. A receiver
    // entry waits for its link check, which reports through OnEntryLinkChanged.
    if (!receiver) SetEntryState(entry->EntryIndex(), true, !AnyOtherShown(entry));
    entry->StartLinkCheck();
}

bool CMainWnd::AnyOtherShown(const CDeviceOptionUI* entry) const {
    for (CDeviceOptionUI* other : DeviceEntries()) {
        if (other != entry && other->IsShown()) return true;
    }
    return false;
}

// If the entry cannot be found from the cable row, the partner's row is tried.
void CMainWnd::SwitchConnection(int cableIndex, int partnerIndex) {
    CDeviceOptionUI* entry = EntryOfRow(cableIndex);
    if (entry == nullptr) entry = EntryOfRow(partnerIndex);
    CTorvaneUSBDevice* page = entry != nullptr ? entry->Page() : nullptr;
    if (page == nullptr) return;
    CDeviceChannel& channel = page->Channel();
    // The direction follows the current mode. A page on the receiver moves to the cable row;
    // otherwise it moves to the partner row. Example: a mouse on receiver row 5 gets its cable,
    // row 3, plugged in, so it reopens on row 3's path. When row 3 is later removed, the mode is
    // cable and it reopens on row 5.
    const bool toCable = channel.IsDongleMode();
    const std::string path = m_deviceTable->Row(static_cast<size_t>(toCable ? cableIndex : partnerIndex)).path;
    bool opened = false;
    {
        // Both interfaces are closed before the new one is opened, so at most one of them is open
        // afterwards.
        CriticalSection::Guard guard(channel.IoLock());
        channel.SetConnected(false);
        channel.CableInterface().Close();
        channel.DongleInterface().Close();
        CHidDevice& device = toCable ? channel.CableInterface() : channel.DongleInterface();
        opened = device.Open(path, true, true, true, false);
        if (opened) {
            channel.SetConnected(true);
            channel.SetConnectionMode(toCable ? 1 : 2);
        }
    }
    // On a failed open the entry is handled as if its device had gone.
    if (!opened) {
        DebugOutput::Write("切换连接失败: " + path);
        EntryDisconnected(entry->EntryIndex());
        return;
    }
    // On the cable the device counts as found at once; the status poll runs off the UI thread.
    if (toCable) {
        entry->StartLinkCheck();
        OnEntryLinkChanged(static_cast<WParam>(entry->EntryIndex()), 1);
        if (page->HasEventInterface()) {
            m_deviceWork->Run([page](Event&) { page->PollStatus(); return true; }, nullptr);
        }
        return;
    }
    // Without an event interface no link query is possible, so the receiver watch starts straight
    // away.
    if (!page->HasEventInterface()) {
        entry->StartReceiverWatch();
        return;
    }
    // Ask until the device behind the receiver answers; the window goes on meanwhile.
    m_deviceWork->Run(
        [page](Event& exitEvent) {
            // If the worker's exit event fires during a pause, the loop returns false without
            // polling.
            bool answered = false;
            for (int attempt = 1; attempt <= kQueryLinkTries && !answered; ++attempt) {
                answered = page->Channel().QueryLink();
                if (answered) break;
                if (attempt < kQueryLinkTries) DebugOutput::Write("获取2.4G模式失败");
                if (exitEvent.Wait(kQueryLinkPauseMs)) return false;
            }
            page->PollStatus();  // whether or not the device answered
            return answered;
        },
        [page, entry](bool) {
            // The completion runs later. It only starts the watch if the page is still connected
            // on the receiver.
            if (!page->IsDongleMode() || !page->Channel().IsConnected()) return;  // switched again meanwhile
            entry->StartReceiverWatch();
        });
}

void CMainWnd::OnDeviceRemoved(WParam wParam) {
    // Out-of-range rows and removals before the table exists are ignored.
    if (m_deviceTable == nullptr || wParam >= m_deviceTable->Size()) return;
    const int index = static_cast<int>(wParam);
    const SupportedDeviceRow row = m_deviceTable->Row(wParam);
    if (row.role == kRoleCommand && IsMouseKind(row.kind)) DebugOutput::Write("鼠标设备丢失");
    if (row.role == kRoleCommand && IsKeyboardKind(row.kind)) DebugOutput::Write("键盘设备丢失");
    CDeviceOptionUI* entry = EntryOfRow(index);
    CTorvaneUSBDevice* page = entry != nullptr ? entry->Page() : nullptr;
    if (page == nullptr) return;
    // Losing an event interface detaches it only. The entry stays shown as long as the command
    // interface is there.
    if (row.role == kRoleEvent) {
        page->DetachEventInterface(row.kind);
        return;
    }
    // A receiver removed while its cable is bound changes nothing, because the page already runs
    // on the cable.
    if (PartnerBound(index)) {
        // The product is there the other way too: a cable takes over from the receiver or hands back to it.
        if (IsCableKind(row.kind)) SwitchConnection(index, row.partner);
        return;
    }
    {
        // Both interfaces are closed under the I/O lock, since only the entry knows which one was
        // open.
        CriticalSection::Guard guard(page->Channel().IoLock());
        page->Channel().SetConnected(false);
        page->Channel().CableInterface().Close();
        page->Channel().DongleInterface().Close();
    }
    EntryDisconnected(entry->EntryIndex());
}

// ---- entry states -------------------------------------------------------------------

void CMainWnd::SetEntryState(int index, bool shown, bool select) {
    // A hidden or unselected target still becomes shown. With `select` it becomes current and its
    // battery is polled. The counts are refreshed in every case.
    CDeviceOptionUI* entry = EntryAt(index);
    if (entry == nullptr) return;
    entry->SetShown(shown);
    if (select) {
        ShowEntryPage(entry);
        entry->StartBatteryPolling();
        entry->SetSelected(true);
    }
    RefreshEntryCounts();
}

void CMainWnd::ShowEntryPage(CDeviceOptionUI* entry) {
    if (auto* pages = AsTabs(m_pm.FindControl(entry->PageTab())); pages != nullptr && entry->PageIndex() >= 0) {
        pages->SelectItem(entry->PageIndex(), false);
    }
    // All entries share one power container, and it is hidden for an entry without a battery
    // control.
    CControlUI* power = m_pm.FindControl(DeviceTemplates::kPowerContainer);
    if (auto* tabs = AsTabs(power); tabs != nullptr) {
        const bool hasBattery = entry->BatteryControl() != nullptr && entry->PowerIndex() >= 0;
        if (hasBattery) tabs->SelectItem(entry->PowerIndex(), false);
        power->SetVisible(hasBattery);
    }
}

void CMainWnd::RefreshEntryCounts() {
    const std::vector<CDeviceOptionUI*> entries = DeviceEntries();
    int shown = 0;
    for (CDeviceOptionUI* entry : entries) {
        if (entry->IsShown()) ++shown;
    }
    // The no-device page is touched only while the device link is ok, since otherwise the error
    // page is in charge.
    if (DeviceLinkOk()) ShowControl("No_device_Link", shown == 0);
    // With nothing shown, both tab sets go back to their first item.
    if (shown == 0) {
        for (std::string_view name : {DeviceTemplates::kPowerContainer, DeviceTemplates::kPageContainer}) {
            if (auto* tabs = AsTabs(m_pm.FindControl(name)); tabs != nullptr && tabs->GetCount() > 0) {
                tabs->SelectItem(0, false);
            }
        }
        ShowControl(DeviceTemplates::kPowerContainer, false);
    }
    // The common lighting is offered while two or more devices are shown;
    // with fewer every page leaves it (RefreshSyncMarks).
    const bool sameModeAllowed = shown >= 2;
    RefreshSyncMarks();
    for (CDeviceOptionUI* entry : entries) {
        ILightPanel* panel = entry->Page() != nullptr ? entry->Page()->LightPanel() : nullptr;
        if (panel != nullptr) panel->SetSameModeAllowed(sameModeAllowed);
    }
}

void CMainWnd::EntryDisconnected(int index) {
    CDeviceOptionUI* entry = EntryAt(index);
    if (entry == nullptr) return;
    CDeviceOptionUI* next = nullptr;
    // Only the current entry needs a successor and has hooks and popups to end. A hidden or
    // background entry is simply hidden.
    if (entry->IsShown() && entry->IsSelected()) {
        ClosePopups();
        // The input hooks end with the device: key capture and recording stop,
        // the recorded rows are stored.
        SendMessage(UWM_KEY_HOOK, 0, 0);
        // The recording is stored without writing to the device, which is gone.
        if (IsRecording() && m_recordingPage == entry->Page()) StopRecording(false);
        for (CDeviceOptionUI* other : DeviceEntries()) {
            if (other != entry && other->IsShown()) {
                next = other;
                break;
            }
        }
    }
    entry->SetShown(false);
    entry->SetSelected(false);
    // The successor is the first other shown entry in list order, and it becomes current. Without
    // one, the counts show the no-device page.
    if (next != nullptr) SetEntryState(next->EntryIndex(), true, true);
    else RefreshEntryCounts();  // with none left the no-device page shows
}

void CMainWnd::OnEntryLinkChanged(WParam index, LParam found) {
    // A found value of 0 is a lost link and is handled like a removal.
    if (found == 0) {
        EntryDisconnected(static_cast<int>(index));
        DebugOutput::Write("2.4gcesvdfherhue 1");
        return;
    }
    CDeviceOptionUI* entry = EntryAt(static_cast<int>(index));
    // An entry that is already shown keeps its state. A newly found one is selected only when no
    // entry is shown yet.
    if (entry == nullptr || entry->IsShown()) return;
    SetEntryState(static_cast<int>(index), true, ShownEntryCount() == 0);
}

void CMainWnd::OnDeviceSelected(TNotifyUI& msg) {
    CControlUI* control = msg.pSender;
    while (control != nullptr && control->GetInterface("DeviceOption") == nullptr) control = control->GetParent();
    auto* entry = control != nullptr ? static_cast<CDeviceOptionUI*>(control->GetInterface("DeviceOption")) : nullptr;
    // Unselect notifications and clicks outside any entry are ignored.
    if (entry == nullptr || !entry->IsSelected()) return;
    m_currentEntry = entry->EntryIndex();
    ShowEntryPage(entry);
}

void CMainWnd::SelectNeighbourEntry(bool next) {
    const std::vector<CDeviceOptionUI*> entries = DeviceEntries();
    // Nothing happens without a current entry. The search skips hidden entries and does not wrap,
    // so the last shown entry has no next.
    const auto selected = std::find_if(entries.begin(), entries.end(), [](auto* e) { return e->IsShown() && e->IsSelected(); });
    if (selected == entries.end()) return;
    const int at = static_cast<int>(selected - entries.begin());
    if (next) {
        for (int i = at + 1; i < static_cast<int>(entries.size()); ++i) {
            if (entries[static_cast<size_t>(i)]->IsShown()) return SetEntryState(i, true, true);
        }
    } else {
        for (int i = at - 1; i >= 0; --i) {
            if (entries[static_cast<size_t>(i)]->IsShown()) return SetEntryState(i, true, true);
        }
    }
}

bool CMainWnd::SelectFamily(std::string_view family) {
    // The family's kind comes from its list template. Only the first shown entry of that kind is
    // selected.
    const std::optional<size_t> found = DeviceTemplates::FindFamily(family);
    if (!found) return false;
    const uint8_t kind = DeviceTemplates::kList[*found].kind;
    const std::vector<CDeviceOptionUI*> entries = DeviceEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->Kind() == kind && entries[i]->IsShown()) {
            SetEntryState(static_cast<int>(i), true, true);
            return true;
        }
    }
    return false;
}

bool CMainWnd::DevicesSettled() const {
    if (!m_initialised) return false;
    if (!m_detection) return true;
    // Before the first detection pass, or while the window is hidden, the devices never count as
    // settled.
    if (!m_detection->FirstPassDone() || !IsWindowVisible()) return false;
    for (CDeviceOptionUI* entry : DeviceEntries()) {
        CTorvaneUSBDevice* page = entry->Page();
        // Disconnected pages are skipped. A connected one must be shown, have connected at least
        // once, and be done connecting.
        if (page == nullptr || !page->Channel().IsConnected()) continue;
        if (!entry->IsShown() || entry->ConnectCount() == 0 || page->IsConnecting()) return false;
    }
    return true;
}

}  // namespace p905
