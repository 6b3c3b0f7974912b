/*
 * Reads and writes the mouse's parts of the profile document: "DPIStages", "SystemStages" and
 * "ReportStages". Getters decode into cached fields, and setters write both the cache and the
 * document, creating missing containers on the way.
 */
#include "profiles/CMouseProfiledata.h"

#include "profiles/JsonAccess.h"

namespace p905 {
namespace {
using A = JsonAccess;
}  // namespace

std::vector<DpiStage> CMouseProfiledata::GetDpiStages() {
    const Json::Value& group = A::Member(profileDocument_, "DPIStages");
    // A missing group returns the kept list unchanged and leaves the cached active stage as it
    // was.
    if (group.isNull()) return dpiStages_;
    activeDpiStage_ = A::I32Member(group, "StageActive");
    const Json::Value& list = A::Member(group, "StageDPIs");
    if (!list.isArray()) return dpiStages_;
    // Merges by position: with 3 kept stages and 5 in the file, the first 3 are overwritten and 2
    // are appended; with 5 kept and 3 in the file, kept stages 4 and 5 stay.
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const DpiStage stage = RecordFields::Read<DpiStage>(list[i], kDpiStageFields);
        if (i < dpiStages_.size()) dpiStages_[i] = stage;
        else dpiStages_.push_back(stage);
    }
    return dpiStages_;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages) {
    dpiStages_ = stages;
    Json::Value& list = A::MemberRef(A::MemberRef(profileDocument_, "DPIStages"), "StageDPIs");
    for (size_t i = 0; i < stages.size(); ++i) {
        Json::Value* element = A::ElementRef(list, static_cast<int64_t>(i));
        // This only happens at an index of kMaxElements or more; later stages are not written,
        // while earlier ones stay written.
        if (element == nullptr) return;
        RecordFields::Write(stages[i], kDpiStageFields, *element);
    }
}

void CMouseProfiledata::SetActiveDpiStage(int32_t stage) {
    activeDpiStage_ = stage;
    A::MemberRef(A::MemberRef(profileDocument_, "DPIStages"), "StageActive") = stage;
}

MouseSystemRecord CMouseProfiledata::GetMouseSystem() {
    MouseSystemRecord record;
    const Json::Value& system = A::Member(profileDocument_, "SystemStages");
    // "ReportStages" is read only when "SystemStages" exists; otherwise the record stays
    // default-built.
    if (!system.isNull()) {
        RecordFields::Read(system, kMouseSystemStagesFields, record);
        const Json::Value& report = A::Member(profileDocument_, "ReportStages");
        if (!report.isNull()) RecordFields::Read(report, kMouseReportStagesFields, record);
    }
    mouseSystem_ = record;
    return record;
}

void CMouseProfiledata::SetMouseSystem(const MouseSystemRecord& record) {
    mouseSystem_ = record;
    // The same record is split over two members, each by its own field table.
    RecordFields::Write(record, kMouseSystemStagesFields, A::MemberRef(profileDocument_, "SystemStages"));
    RecordFields::Write(record, kMouseReportStagesFields, A::MemberRef(profileDocument_, "ReportStages"));
}

}  // namespace p905
