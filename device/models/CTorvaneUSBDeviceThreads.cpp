// CTorvaneUSBDevice: the light thread, the event interfaces and their
// device-sync threads. Neither thread polls: the light thread sleeps until
// its next step is due or something it depends on changes, and a sync
// thread sleeps in its read until a report arrives or the interface closes.
#include <algorithm>
#include <random>

#include "device/models/CTorvaneUSBDevice.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {
namespace {

constexpr size_t kMinimumReportLength = 64;

bool IsReceiverKind(int kind) {
    return kind == kKindMouseReceiver || kind == kKindKeyboardReceiver;
}

}  // namespace

void CTorvaneUSBDevice::StopThreads() {
    StopLightThread();
    for (EventInterface& events : events_) StopSyncThread(events);
}

// ---- Light thread ----

bool CTorvaneUSBDevice::StartLightThread() {
    return lightThread_.Start([this](p905::Event& exitEvent) { LightThreadBody(exitEvent); });
}

StopOutcome CTorvaneUSBDevice::StopLightThread() {
    return lightThread_.StopAndReport(kLightStopBoundMs);
}

uint32_t CTorvaneUSBDevice::LightStepPeriodMs(const LightSettings& settings) const {
    switch (settings.mode) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 10:
            return light::StepPeriodMs(settings.speed);
        default:
            return DefaultStepPeriodMs();
    }
}

void CTorvaneUSBDevice::RunLightStep(const LightSettings& settings) {
    switch (settings.mode) {
        case 0: StepStatic(); break;
        case 1: StepBreathing(); break;
        case 3: StepSpectrum(); break;
        case 5: StepBreathingFixed(); break;
        case 6: StepBlink(); break;
        case 8: StepBlinkFixed(); break;
        case 10: StepOff(); break;
        case 2: case 4: case 7: StepOwnEffect(settings.mode); break;
        default: StepDefault(); break;
    }
}

// Steps come every period after the previous one, so the effect keeps the
// pace of the tick-counting design. While the device is not connected, the
// lighting is paused, nobody would see the steps, or the mode has nothing to
// step, the thread sleeps until the exit event or a change of those wakes it.
void CTorvaneUSBDevice::LightThreadBody(p905::Event& exitEvent) {
    uint64_t lastStep = Clock::TickCount64();
    bool wasRunning = false;
    for (;;) {
        const LightSettings settings = CurrentLightSettings();
        const bool running = channel_.IsConnected() && !channel_.IsLightPaused() && NeedsLightSteps();
        const uint64_t now = Clock::TickCount64();
        if (running && !wasRunning) lastStep = now;
        wasRunning = running;
        const uint32_t period = running ? LightStepPeriodMs(settings) : 0;
        uint32_t timeout = kInfinite;
        if (period != 0) {
            const uint64_t due = lastStep + period;
            timeout = due > now ? static_cast<uint32_t>(due - now) : 0;
        }
        const int woken = p905::Event::WaitAny({&exitEvent, &lightWake_}, timeout);
        ++lightWakeups_;
        if (woken == 0) break;
        if (woken == 1) continue;
        const uint64_t due = lastStep + period;
        const uint64_t stepTime = Clock::TickCount64();
        lastStep = stepTime - due < period ? due : stepTime;  // a late step does not try to catch up
        RunLightStep(settings);
    }
    DebugOutput::Write("MS灯光线程设定退出");
}

// ---- Event interfaces ----

CTorvaneUSBDevice::EventInterface& CTorvaneUSBDevice::EventInterfaceOf(int kind) {
    return events_[IsReceiverKind(kind) ? 1 : 0];
}

const CTorvaneUSBDevice::EventInterface& CTorvaneUSBDevice::EventInterfaceOf(int kind) const {
    return events_[IsReceiverKind(kind) ? 1 : 0];
}

// A thread left over from an interface that went away (it ends by itself
// when the device is unplugged) is joined before the new one starts.
bool CTorvaneUSBDevice::AttachEventInterface(const std::string& path, int kind) {
    EventInterface& events = EventInterfaceOf(kind);
    StopSyncThread(events);
    {
        CriticalSection::Guard guard(events.lock);
        events.open = events.device.Open(path, true, true, true, false);
        if (!events.open) return false;
    }
    events.syncThread.Start([this, &events](p905::Event& exitEvent) { SyncThreadBody(events, exitEvent); });
    return true;
}

// Attaching detaches whatever the interface had first.
bool CTorvaneUSBDevice::ReattachEventInterface(const std::string& path, int kind) {
    return AttachEventInterface(path, kind);
}

void CTorvaneUSBDevice::DetachEventInterface(int kind) {
    StopSyncThread(EventInterfaceOf(kind));
}

// The sync thread sleeps in its read; closing the interface is what wakes
// it, so the close comes between signalling the exit event and the wait.
void CTorvaneUSBDevice::StopSyncThread(EventInterface& events) {
    events.syncThread.ExitEvent().Set();
    {
        CriticalSection::Guard guard(events.lock);
        events.device.Close();
        events.open = false;
    }
    events.syncThread.StopAndReport(kSyncStopBoundMs);
}

bool CTorvaneUSBDevice::HasEventInterface() const {
    return events_[0].open || events_[1].open;
}

bool CTorvaneUSBDevice::IsEventInterfaceOpen(int kind) const {
    return EventInterfaceOf(kind).open;
}

bool CTorvaneUSBDevice::IsSyncThreadRunning(int kind) const {
    return EventInterfaceOf(kind).syncThread.IsRunning();
}

// ---- Device-sync threads ----

// Reads end with false when the interface is closed (a detach) or the device
// went away (unplugged); either way the thread is done.
void CTorvaneUSBDevice::SyncThreadBody(EventInterface& events, p905::Event& exitEvent) {
    std::vector<uint8_t> report(std::max<size_t>(kMinimumReportLength, events.device.InputReportByteLength()));
    while (!exitEvent.IsSet()) {
        std::fill(report.begin(), report.end(), 0);
        uint32_t transferred = 0;
        const bool read = events.device.Read(report.data(), static_cast<uint32_t>(report.size()), &transferred, kInfinite);
        ++syncWakeups_;
        if (!read || exitEvent.IsSet()) break;
        events.device.ParseInput(report.data(), transferred);
        DebugOutput::Write("接收到自动添加设备的同步信息要求  TEST");
        HandleSyncNotification(SyncCode(events.device, report), events.cable);
    }
    DebugOutput::Write("MS 设备同步线程设定退出");
}

uint16_t CTorvaneUSBDevice::SyncCode(const CHidDevice&, std::span<const uint8_t> report) const {
    return report.size() < 3 ? 0 : static_cast<uint16_t>(report[1] | report[2] << 8);
}

uint16_t CTorvaneUSBDevice::FirstButtonUsage(const CHidDevice& device, uint8_t reportId) {
    for (const HidUsageEntry& entry : device.InputUsages()) {
        if (!entry.isButton || entry.reportId != reportId) continue;
        for (const uint16_t usage : entry.usageList) {
            if (usage != 0) return usage;
        }
    }
    return 0;
}

void CTorvaneUSBDevice::HandleSyncNotification(uint16_t code, bool fromCable) {
    if (code == kSyncReloadSettings) {
        DebugOutput::Write("接收到自动添加设备的同步信息要求");
        ArmReloadTimer();
        return;
    }
    if (code == kSyncKeyPressed) {
        if (!fromCable || CurrentLightSettings().mode != kReactiveMode) return;
        thread_local std::minstd_rand random(std::random_device{}());
        CriticalSection::Guard guard(ledListLock_);
        engine_.StartPressEffect([] { return static_cast<uint32_t>(random()); });
        return;
    }
    if (code < kSyncReloadSettings) return;
    const uint8_t high = static_cast<uint8_t>(code >> 8);
    if (high == kSyncProfile || high == kSyncProfileAndStage) activeProfile_ = code & 0x0F;
    if (high == kSyncProfileAndStage) activeDpiStage_ = (code >> 4) & 0x0F;
    PostMessage(ownWindow_, kRefreshPanelsMessage, 0, 0);
}

void CTorvaneUSBDevice::ArmReloadTimer() {
    ArmEntryTimer(kReloadTimerId, kReloadDelayMs);
}

void CTorvaneUSBDevice::ArmEntryTimer(uintptr_t timerId, uint32_t delayMs) {
    CControlUI* entry = deviceEntry_;
    if (entry != nullptr && entry->GetManager() != nullptr) entry->GetManager()->SetTimer(entry, timerId, delayMs);
}

}  // namespace p905
