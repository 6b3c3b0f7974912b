// One product's entry in the device strip (skin tag "DeviceOption", built from
// "XML\CustomControlXML\DeviceOption.xml"): the "device_select" option with
// the product's picture in its four states, the "synchro_device_select"
// option that marks it as lit in step with the others, and its name. It
// stands for one device page and drives the page's timers: the frame push
// (1000), the link check (1001), the re-read after a sync request (1002),
// the two spare operations (1003, 1004), the battery poll (1005) and the
// receiver watch (1007).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/models/IBatteryDisplay.h"
#include "platform/WindowMessages.h"
#include "ui/layout/CHorizontalLayoutUI.h"

namespace p905 {

class COptionUI;
class CMpDevicePowerUI;
class CTorvaneUSBDevice;

class CDeviceOptionUI : public CHorizontalLayoutUI, public IBatteryDisplay {
public:
    static constexpr ControlClass kControlClass{"CDeviceOptionUI", "DeviceOption", &NewControl<CDeviceOptionUI>};

    static constexpr uintptr_t kFrameTimer = 1000;
    static constexpr uintptr_t kLinkCheckTimer = 1001;
    static constexpr uintptr_t kReloadTimer = 1002;
    static constexpr uintptr_t kSpareTimer1 = 1003;
    static constexpr uintptr_t kSpareTimer2 = 1004;
    static constexpr uintptr_t kBatteryTimer = 1005;
    static constexpr uintptr_t kReceiverWatchTimer = 1007;

    static constexpr uint32_t kLinkCheckDelayMs = 500;
    static constexpr uint32_t kLinkRetryMs = 5000;
    static constexpr uint32_t kFirstFrameMs = 5;
    // The picture is pushed at most at 60 frames a second by cable (the
    // design's 5 ms would repaint faster than any screen shows), every
    // 500 ms through the receiver and while the picture is not on screen.
    static constexpr uint32_t kCableFrameMs = 16;
    static constexpr uint32_t kSlowFrameMs = 500;
    static constexpr uint32_t kBatteryFirstMs = 50;
    static constexpr uint32_t kBatteryRepeatMs = 10000;
    static constexpr uint32_t kReceiverWatchStartMs = 2000;
    static constexpr uint32_t kReceiverWatchRepeatMs = 3000;

    // Runs `work` away from the UI thread and then `done` with its result on
    // the UI thread; without one the work runs in place. The link checks talk
    // to the device and may wait for it, so the main window hands its runner in.
    using OffUiRunner = std::function<void(std::function<bool()> work, std::function<void(bool)> done)>;

    ~CDeviceOptionUI() override;

    std::string GetClass() const override { return "DeviceOption"; }
    void* GetInterface(std::string_view name) override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    // A page's status poll, shown on the entry's battery control.
    void ShowStatus(const Status& status) override;

    // Picks the four images and the name key of a device kind (and variant for mouse pads).
    void SetKindAndVariant(int kind, int variant);
    int Kind() const { return m_kind; }
    int Variant() const { return m_variant; }
    const std::string& NameKey() const { return m_nameKey; }
    const std::string& NormalImage() const { return m_images[kNormal]; }
    // The image the option shows now (state and synchronisation).
    std::string CurrentImage() const;

    void SetSynchronised(bool synchronised);
    bool IsSynchronised() const;
    // The "device_select" option's state; setting it raises no notification.
    void SetSelected(bool selected);
    bool IsSelected() const;
    // Shown doubles as "connected" for the device strip.
    void SetShown(bool shown);
    bool IsShown() const { return m_shown; }
    void SetNameText(std::string_view text);
    void SetGroup(std::string_view group);

    void SetPage(CTorvaneUSBDevice* page) { m_page = page; }
    CTorvaneUSBDevice* Page() const { return m_page; }
    void SetBatteryControl(CMpDevicePowerUI* battery) { m_battery = battery; }
    CMpDevicePowerUI* BatteryControl() const { return m_battery; }
    void SetPowerContainer(std::string_view name, int index) {
        m_powerContainer = name;
        m_powerIndex = index;
    }
    const std::string& PowerContainerName() const { return m_powerContainer; }
    int PowerIndex() const { return m_powerIndex; }
    // The page's index in "device_switch", which selecting the entry shows.
    void BindPageTab(std::string_view tabLayout, int index) {
        m_pageTab = tabLayout;
        m_pageIndex = index;
    }
    const std::string& PageTab() const { return m_pageTab; }
    int PageIndex() const { return m_pageIndex; }
    void SetMainWindow(WindowHandle window) { m_mainWindow = window; }
    void SetOffUiRunner(OffUiRunner runner) { m_runner = std::move(runner); }
    // The entry's place among the entries of its list (0 based), -1 when it has no list.
    int EntryIndex() const;

    // How often the link check connected the page (measurements, screenshots).
    int ConnectCount() const { return m_connects; }

    void StartLinkCheck(uint32_t delayMs = kLinkCheckDelayMs);
    void StartReceiverWatch(uint32_t delayMs = kReceiverWatchStartMs);
    void StartBatteryPolling();

    COptionUI* SelectOption();

private:
    enum ImageIndex { kSynchroSelected, kSynchro, kSelected, kNormal };

    void OnTimer(uintptr_t id);
    void OnFrameTimer();
    void OnLinkCheck();
    void ContinueLinkCheck(bool answered);
    void OnReceiverWatch();
    void ContinueReceiverWatch(bool answered);
    void OnBatteryTimer();
    void SendLinkChanged(bool found);
    void RunOffUi(std::function<bool()> work, std::function<void(bool)> done);
    void ApplyImages();
    void Arm(uintptr_t id, uint32_t ms);
    CControlUI* FindChild(CControlUI*& cache, std::string_view name);
    bool PageOnReceiver() const;
    bool PageConnected() const;

    std::string m_images[4] = {
        "common/device_ico/unknow_device_synchro_selected.png",
        "common/device_ico/unknow_device_synchro_normal.png",
        "common/device_ico/unknow_device_selected.png",
        "common/device_ico/unknow_device_normal.png",
    };
    std::string m_nameKey = "unknow_device_name_text";
    int m_kind = 0;
    int m_variant = 0;
    CTorvaneUSBDevice* m_page = nullptr;
    CMpDevicePowerUI* m_battery = nullptr;
    std::string m_powerContainer;
    int m_powerIndex = -1;
    std::string m_pageTab;
    int m_pageIndex = -1;
    bool m_shown = true;
    WindowHandle m_mainWindow = 0;
    OffUiRunner m_runner;
    // Link checks still running away from the UI thread answer into this;
    // it goes with the entry, so a late answer finds nothing to touch.
    std::shared_ptr<CDeviceOptionUI*> m_self = std::make_shared<CDeviceOptionUI*>(this);
    bool m_checking = false;
    bool m_battering = false;  // a battery poll runs
    int m_connects = 0;

    CControlUI* m_option = nullptr;
    CControlUI* m_synchro = nullptr;
    CControlUI* m_name = nullptr;
};

}  // namespace p905
