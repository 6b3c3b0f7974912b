#include "profiles/CMouseProfiledata.h"

#include "profiles/JsonAccess.h"

namespace p905 {
namespace {
using A = JsonAccess;
}  // namespace

std::vector<DpiStage> CMouseProfiledata::GetDpiStages() {
    const Json::Value& group = A::Member(profileDocument_, "DPIStages");
    if (group.isNull()) return dpiStages_;
    activeDpiStage_ = A::I32Member(group, "StageActive");
    const Json::Value& list = A::Member(group, "StageDPIs");
    if (!list.isArray()) return dpiStages_;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& element = list[i];
        DpiStage stage;
        stage.enabled = A::U8Member(element, "StageActive");
        stage.separateXY = A::U8Member(element, "StageXY");
        stage.dpiX = A::U16Member(element, "StageDPIX");
        stage.dpiY = A::U16Member(element, "StageDPIY");
        stage.red = A::U8Member(element, "StageColorR");
        stage.green = A::U8Member(element, "StageColorG");
        stage.blue = A::U8Member(element, "StageColorB");
        if (i < dpiStages_.size()) dpiStages_[i] = stage;
        else dpiStages_.push_back(stage);
    }
    return dpiStages_;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages) {
    dpiStages_ = stages;
    Json::Value& list = A::MemberRef(A::MemberRef(profileDocument_, "DPIStages"), "StageDPIs");
    for (size_t i = 0; i < stages.size(); ++i) {
        const DpiStage& stage = stages[i];
        Json::Value* slot = A::ElementRef(list, static_cast<int64_t>(i));
        if (slot == nullptr) return;
        Json::Value& element = A::AsObject(*slot);
        element["StageActive"] = stage.enabled;
        element["StageXY"] = stage.separateXY;
        element["StageDPIX"] = static_cast<int>(stage.dpiX);
        element["StageDPIY"] = static_cast<int>(stage.dpiY);
        element["StageColorR"] = stage.red;
        element["StageColorG"] = stage.green;
        element["StageColorB"] = stage.blue;
    }
}

void CMouseProfiledata::SetActiveDpiStage(int32_t stage) {
    activeDpiStage_ = stage;
    A::MemberRef(A::MemberRef(profileDocument_, "DPIStages"), "StageActive") = stage;
}

MouseSystemRecord CMouseProfiledata::GetMouseSystem() {
    MouseSystemRecord record;
    const Json::Value& system = A::Member(profileDocument_, "SystemStages");
    if (!system.isNull()) {
        record.doubleClickTime = A::U16Member(system, "DoubleClickTime");
        record.mouseSpeed = A::U16Member(system, "MouseSpeed");
        record.pointerPrecision = A::U16Member(system, "PointerPrecision");
        record.scrollPage = A::U16Member(system, "ScorllPage");
        record.wheelScrollLines = A::U16Member(system, "WheelScorlllinse");
        const Json::Value& report = A::Member(profileDocument_, "ReportStages");
        if (!report.isNull()) {
            record.reportRateStage = A::U16Member(report, "StageActive");
            record.silentAltitude = A::U16Member(report, "SilentAltitude");
            record.linearCalibration = A::U16Member(report, "Linear_Calibration");
            record.ripple = A::U16Member(report, "Ripple");
            record.bleSleep1 = A::U16Member(report, "ble_sleep1");
            record.bleSleep2 = A::U16Member(report, "ble_sleep2");
            record.deviceSleep1 = A::U16Member(report, "device_sleep1");
            record.deviceSleep2 = A::U16Member(report, "device_sleep2");
            record.keyDebounceTime = A::U16Member(report, "key_debounce_time");
        }
    }
    mouseSystem_ = record;
    return record;
}

void CMouseProfiledata::SetMouseSystem(const MouseSystemRecord& record) {
    mouseSystem_ = record;
    Json::Value& system = A::MemberRef(profileDocument_, "SystemStages");
    A::AsObject(system);
    system["DoubleClickTime"] = static_cast<int>(record.doubleClickTime);
    system["MouseSpeed"] = static_cast<int>(record.mouseSpeed);
    system["PointerPrecision"] = static_cast<int>(record.pointerPrecision);
    system["ScorllPage"] = static_cast<int>(record.scrollPage);
    system["WheelScorlllinse"] = static_cast<int>(record.wheelScrollLines);
    Json::Value& report = A::MemberRef(profileDocument_, "ReportStages");
    A::AsObject(report);
    report["StageActive"] = static_cast<int>(record.reportRateStage);
    report["SilentAltitude"] = static_cast<int>(record.silentAltitude);
    report["Linear_Calibration"] = static_cast<int>(record.linearCalibration);
    report["Ripple"] = static_cast<int>(record.ripple);
    report["ble_sleep1"] = static_cast<int>(record.bleSleep1);
    report["ble_sleep2"] = static_cast<int>(record.bleSleep2);
    report["device_sleep1"] = static_cast<int>(record.deviceSleep1);
    report["device_sleep2"] = static_cast<int>(record.deviceSleep2);
    report["key_debounce_time"] = static_cast<int>(record.keyDebounceTime);
}

}  // namespace p905
