/*
 * Drives one device entry in the strip: it shows the entry's kind as four option images and runs
 * the device page's work on one-shot timers. OnTimer kills each timer before dispatching, so every
 * handler re-arms what must repeat. The link check connects the page and starts the frame push; on
 * a receiver, the watch then re-checks the link and tells the main window when the device is lost
 * or found. Calls that may wait for the device go through the off-UI runner, and m_self lets
 * answers that arrive after the entry is gone do nothing. Skin children are looked up by name on
 * first use and cached.
 */
#include "panels/CDeviceOptionUI.h"

#include "device/hid/DeviceKinds.h"
#include "device/models/CTorvaneUSBDevice.h"
#include "panels/CMpDevicePowerUI.h"
#include "platform/Text.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {

namespace {

// The main window's message for a link that went or came back (wParam the
// entry's index, lParam 0 lost / 1 found).
constexpr uint32_t kEntryLinkChanged = 0xD03;
constexpr const char* kIconFolder = "common/device_ico/";

// Part names for a kind: the state suffixes are appended to the stem, and nameKey becomes the
// tooltip and NameKey().
struct KindImages {
    const char* stem;      // "kb_device" -> kb_device_normal.png, ...
    const char* nameKey;
};

// The picture and name of a kind; null stem: the kind keeps what it has.
KindImages ImagesOf(int kind, int variant) {
    // A mouse pad variant other than 0 or 1 yields a null stem, which leaves the images and the
    // name key as they were.
    switch (kind) {
        case kKindKeyboardCable: return {"kb_device", "kb_device_name_text"};
        case kKindMouseCable: return {"ms_device", "ms_device_name_text"};
        case kKindMousePad:
            if (variant == 0) return {"hard_mp_device", "hard_mp_device_name_text"};
            if (variant == 1) return {"soft_mp_device", "soft_mp_device_name_text"};
            return {nullptr, nullptr};
        case 4:
        case kKindHeadset: return {"hd_device", "hd_device_name_text"};
        case 5: return {"hub_device", "hub_device_name_text"};
        default: return {"unknow_device", "unknow_device_name_text"};
    }
}

}  // namespace

CDeviceOptionUI::~CDeviceOptionUI() {
    *m_self = nullptr;
    if (m_pManager != nullptr) m_pManager->KillTimer(this);
}

void* CDeviceOptionUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "DeviceOption")) return this;
    if (name == IBatteryDisplay::kInterfaceName) return static_cast<IBatteryDisplay*>(this);
    return CHorizontalLayoutUI::GetInterface(name);
}

void CDeviceOptionUI::ShowStatus(const Status& status) {
    if (m_battery != nullptr) m_battery->UpdateFromReport(status);
}

bool CDeviceOptionUI::Activate() {
    if (!CHorizontalLayoutUI::Activate()) return false;
    // The selection is announced only when the base accepted the activation.
    if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

CControlUI* CDeviceOptionUI::FindChild(CControlUI*& cache, std::string_view name) {
    // A missing child is searched for again on every call; once found, it stays cached.
    if (cache == nullptr && m_pManager != nullptr) cache = m_pManager->FindSubControlByName(this, name);
    return cache;
}

COptionUI* CDeviceOptionUI::SelectOption() {
    CControlUI* option = FindChild(m_option, "device_select");
    return option != nullptr ? static_cast<COptionUI*>(option->GetInterface("Option")) : nullptr;
}

void CDeviceOptionUI::SetKindAndVariant(int kind, int variant) {
    m_kind = kind;
    m_variant = variant;
    const KindImages images = ImagesOf(kind, variant);
    // The kind and variant are stored even when no images change. Example: kKindKeyboardCable
    // gives common/device_ico/kb_device_normal.png and its three sibling images.
    if (images.stem == nullptr) return;
    const std::string stem = std::string(kIconFolder) + images.stem;
    m_images[kSynchroSelected] = stem + "_synchro_selected.png";
    m_images[kSynchro] = stem + "_synchro_normal.png";
    m_images[kSelected] = stem + "_selected.png";
    m_images[kNormal] = stem + "_normal.png";
    m_nameKey = images.nameKey;
    if (COptionUI* option = SelectOption(); option != nullptr) option->SetToolTip(m_nameKey);
    ApplyImages();
}

void CDeviceOptionUI::ApplyImages() {
    COptionUI* option = SelectOption();
    if (option == nullptr) return;
    // The synchronised state picks which pair of images the option shows for normal and selected.
    const bool synchro = IsSynchronised();
    option->SetNormalImage(m_images[synchro ? kSynchro : kNormal]);
    option->SetSelectedImage(m_images[synchro ? kSynchroSelected : kSelected]);
}

std::string CDeviceOptionUI::CurrentImage() const {
    const bool synchro = IsSynchronised();
    // Example: an entry that is both selected and synchronised gives the _synchro_selected image.
    if (IsSelected()) return m_images[synchro ? kSynchroSelected : kSelected];
    return m_images[synchro ? kSynchro : kNormal];
}

void CDeviceOptionUI::SetSynchronised(bool synchronised) {
    if (CControlUI* synchro = FindChild(m_synchro, "synchro_device_select"); synchro != nullptr) {
        if (auto* option = static_cast<COptionUI*>(synchro->GetInterface("Option")); option != nullptr) {
            option->Selected(synchronised, false);
        }
    }
    ApplyImages();
}

bool CDeviceOptionUI::IsSynchronised() const {
    // FindChild fills the cache, hence the const_cast in this const getter.
    auto* self = const_cast<CDeviceOptionUI*>(this);
    CControlUI* synchro = self->FindChild(self->m_synchro, "synchro_device_select");
    auto* option = synchro != nullptr ? static_cast<COptionUI*>(synchro->GetInterface("Option")) : nullptr;
    return option != nullptr && option->IsSelected();
}

void CDeviceOptionUI::SetSelected(bool selected) {
    if (COptionUI* option = SelectOption(); option != nullptr) option->Selected(selected, false);
}

bool CDeviceOptionUI::IsSelected() const {
    COptionUI* option = const_cast<CDeviceOptionUI*>(this)->SelectOption();
    return option != nullptr && option->IsSelected();
}

void CDeviceOptionUI::SetShown(bool shown) {
    m_shown = shown;
    SetVisible(shown);
}

void CDeviceOptionUI::SetNameText(std::string_view text) {
    if (CControlUI* name = FindChild(m_name, "device_select_name"); name != nullptr) name->SetText(text);
}

void CDeviceOptionUI::SetGroup(std::string_view group) {
    if (COptionUI* option = SelectOption(); option != nullptr) option->SetGroup(group);
}

int CDeviceOptionUI::EntryIndex() const {
    auto* list = m_pParent != nullptr ? static_cast<CContainerUI*>(m_pParent->GetInterface("Container")) : nullptr;
    if (list == nullptr) return -1;
    int index = 0;
    // Only DeviceOption siblings before this entry are counted. Example: label, entry, separator,
    // this entry gives 1.
    for (int i = 0; i < list->GetCount(); ++i) {
        CControlUI* item = list->GetItemAt(i);
        if (item == this) return index;
        if (item->GetInterface("DeviceOption") != nullptr) ++index;
    }
    return -1;
}

bool CDeviceOptionUI::PageOnReceiver() const { return m_page != nullptr && m_page->IsDongleMode(); }

bool CDeviceOptionUI::PageConnected() const { return m_page != nullptr && m_page->Channel().IsConnected(); }

void CDeviceOptionUI::Arm(uintptr_t id, uint32_t ms) {
    // Without a manager no timer is set, so nothing that relies on that timer repeats.
    if (m_pManager != nullptr) m_pManager->SetTimer(this, id, ms);
}

void CDeviceOptionUI::StartLinkCheck(uint32_t delayMs) { Arm(kLinkCheckTimer, delayMs); }

void CDeviceOptionUI::StartReceiverWatch(uint32_t delayMs) {
    // The watch starts only on a connected page; the battery poll below also needs the event
    // interface.
    if (PageConnected()) Arm(kReceiverWatchTimer, delayMs);
}

void CDeviceOptionUI::StartBatteryPolling() {
    if (m_page != nullptr && m_page->HasEventInterface() && PageConnected()) Arm(kBatteryTimer, kBatteryFirstMs);
}

void CDeviceOptionUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER) {
        OnTimer(event.wParam);
        return;
    }
    CHorizontalLayoutUI::DoEvent(event);
}

void CDeviceOptionUI::OnTimer(uintptr_t id) {
    // Killing the timer first makes each timer fire once, and handlers re-arm it. With no page,
    // the timer is dropped without being re-armed.
    if (m_pManager != nullptr) m_pManager->KillTimer(this, id);
    if (m_page == nullptr) return;
    switch (id) {
        case kFrameTimer: OnFrameTimer(); break;
        case kLinkCheckTimer: OnLinkCheck(); break;
        case kReloadTimer: m_page->ReloadSettings(); break;
        case kSpareTimer1: m_page->SpareOperation1(); break;
        case kSpareTimer2: m_page->SpareOperation2(); break;
        case kBatteryTimer: OnBatteryTimer(); break;
        case kReceiverWatchTimer: OnReceiverWatch(); break;
        default: break;
    }
}

void CDeviceOptionUI::OnFrameTimer() {
    m_page->PushLedFrame();
    // One frame is pushed each time, and re-arming stops once the page disconnects. Example: by
    // cable with the picture shown it repeats every 16 ms, otherwise every 500 ms.
    if (!PageConnected()) return;
    const bool fast = !PageOnReceiver() && m_page->IsPictureShown();
    Arm(kFrameTimer, fast ? kCableFrameMs : kSlowFrameMs);
}

void CDeviceOptionUI::RunOffUi(std::function<bool()> work, std::function<void(bool)> done) {
    if (!m_runner) {
        // Without a runner the work runs in place and m_checking is never set.
        done(work());
        return;
    }
    // m_checking stays set until the answer arrives, which makes the link check and the receiver
    // watch put off a second check.
    m_checking = true;
    std::shared_ptr<CDeviceOptionUI*> self = m_self;
    m_runner(std::move(work), [self, done = std::move(done)](bool result) {
        if (*self == nullptr) return;  // the entry went meanwhile
        (*self)->m_checking = false;
        done(result);
    });
}

void CDeviceOptionUI::OnLinkCheck() {
    // When the page is not on the receiver or not connected, it connects at once without asking
    // the device.
    if (!PageOnReceiver() || !PageConnected()) {
        ContinueLinkCheck(true);
        return;
    }
    if (m_checking) {  // the last check still waits for the device
        StartLinkCheck(kLinkRetryMs);
        return;
    }
    CTorvaneUSBDevice* page = m_page;
    RunOffUi([page] { return page->CheckLink(); }, [this](bool answered) {
        // With no answer, a shown entry is reported lost and the check retries in 5000 ms; with an
        // answer, the entry is reported found and the page connects.
        if (!answered) {
            if (m_shown) SendLinkChanged(false);
            StartLinkCheck(kLinkRetryMs);
            return;
        }
        SendLinkChanged(true);
        ContinueLinkCheck(true);
    });
}

void CDeviceOptionUI::ContinueLinkCheck(bool) {
    // Each connect is counted, the first frame follows in 5 ms, and only a receiver page gets the
    // watch, which starts after 2000 ms.
    m_page->Connect();
    ++m_connects;
    Arm(kFrameTimer, kFirstFrameMs);
    if (PageOnReceiver()) StartReceiverWatch();
}

void CDeviceOptionUI::OnReceiverWatch() {
    // The watch ends for good here: it is not re-armed once the page is off the receiver or
    // disconnected.
    if (!PageOnReceiver() || !PageConnected()) return;
    if (m_checking) {
        Arm(kReceiverWatchTimer, kReceiverWatchRepeatMs);
        return;
    }
    CTorvaneUSBDevice* page = m_page;
    RunOffUi([page] { return page->CheckLink(); }, [this](bool answered) { ContinueReceiverWatch(answered); });
}

void CDeviceOptionUI::ContinueReceiverWatch(bool answered) {
    if (!PageOnReceiver() || !PageConnected()) return;  // switched or gone while the check ran
    // A message goes out only when the answer differs from m_shown, which this method never
    // changes itself; the watch repeats every 3000 ms either way.
    if (answered && !m_shown) {
        SendLinkChanged(true);
        if (m_page->HasEventInterface()) StartBatteryPolling();
    } else if (!answered && m_shown) {
        SendLinkChanged(false);
    }
    Arm(kReceiverWatchTimer, kReceiverWatchRepeatMs);
}

void CDeviceOptionUI::OnBatteryTimer() {
    // The poll talks to the device: away from the UI thread (the page shows
    // the status on the UI thread by message).
    if (!m_battering) {
        m_battering = true;
        CTorvaneUSBDevice* page = m_page;
        std::shared_ptr<CDeviceOptionUI*> self = m_self;
        auto done = [self](bool) {
            if (*self != nullptr) (*self)->m_battering = false;
        };
        if (m_runner) m_runner([page] { page->PollStatus(); return true; }, done);
        else done((page->PollStatus(), true));
    }
    if (m_page->HasEventInterface()) Arm(kBatteryTimer, kBatteryRepeatMs);
}

void CDeviceOptionUI::SendLinkChanged(bool found) {
    // With no main window set, the change is not reported; wParam carries the entry's place from
    // EntryIndex.
    if (m_mainWindow == 0) return;
    SendMessage(m_mainWindow, kEntryLinkChanged, static_cast<WParam>(EntryIndex()), found ? 1 : 0);
}

}  // namespace p905
