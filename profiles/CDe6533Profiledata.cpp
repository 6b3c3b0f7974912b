#include "profiles/CDe6533Profiledata.h"

#include "platform/Text.h"
#include "profiles/JsonAccess.h"

namespace p905 {
namespace {

using A = JsonAccess;

// Reads the ten "value" members of row of the named curve table; when the
// table or the row is missing, zeros are returned and written into the document.
std::vector<int32_t> ReadBands(Json::Value& document, const char* table, int32_t row) {
    std::vector<int32_t> bands;
    if (row < 0) return bands;
    const Json::Value& rowValue = A::Element(A::Member(document, table), row);
    const bool missing = rowValue.isNull();
    for (int32_t band = 0; band < CDe6533Profiledata::kBandCount; ++band) {
        if (missing) {
            Json::Value& tableRef = A::MemberRef(document, table);
            RecordFields::Write(EqBand{}, kEqBandFields, *A::ElementRef(*A::ElementRef(tableRef, row), band));
            bands.push_back(0);
        } else {
            bands.push_back(RecordFields::Read<EqBand>(A::Element(rowValue, band), kEqBandFields).value);
        }
    }
    return bands;
}

void WriteBands(Json::Value& document, const char* table, int32_t row, const std::vector<int32_t>& bands) {
    if (row < 0 || bands.size() < static_cast<size_t>(CDe6533Profiledata::kBandCount)) return;
    Json::Value& rowRef = *A::ElementRef(A::MemberRef(document, table), row);
    for (int32_t band = 0; band < CDe6533Profiledata::kBandCount; ++band) {
        RecordFields::Write(EqBand{bands[static_cast<size_t>(band)]}, kEqBandFields, *A::ElementRef(rowRef, band));
    }
}

}  // namespace

int32_t CDe6533Profiledata::EqRow(int32_t eqType) {
    if (eqType == kUserCurveType) return -1;
    if (eqType >= 1 && eqType <= 12) return eqType;
    return 1;
}

HeadsetSystemRecord CDe6533Profiledata::GetHeadsetSystem() {
    headsetSystem_ =
        RecordFields::Read<HeadsetSystemRecord>(A::Member(profileDocument_, "SystemSetStages"), kHeadsetSystemFields);
    return headsetSystem_;
}

void CDe6533Profiledata::SetHeadsetSystem(const HeadsetSystemRecord& record) {
    headsetSystem_ = record;
    RecordFields::Write(record, kHeadsetSystemFields, A::MemberRef(profileDocument_, "SystemSetStages"));
}

std::vector<int32_t> CDe6533Profiledata::GetEqBands(int32_t eqType) {
    return ReadBands(profileDocument_, "EQHzValueInfo", EqRow(eqType));
}

void CDe6533Profiledata::SetEqBands(int32_t eqType, const std::vector<int32_t>& bands) {
    WriteBands(profileDocument_, "EQHzValueInfo", EqRow(eqType), bands);
}

std::vector<std::u16string> CDe6533Profiledata::GetCustomEqNames() {
    std::vector<std::u16string> names;
    const Json::Value& list = A::Member(profileDocument_, "CustomEQNameInfo");
    if (!list.isArray()) return names;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) names.push_back(Text::ToUtf16(A::StringMember(list[i], "Name")));
    return names;
}

void CDe6533Profiledata::SetCustomEqNames(const std::vector<std::u16string>& names) {
    Json::Value list(Json::arrayValue);
    for (const std::u16string& name : names) {
        Json::Value element(Json::objectValue);
        element["Name"] = Text::ToUtf8(name);
        list.append(element);
    }
    A::MemberRef(profileDocument_, "CustomEQNameInfo") = list;
}

std::vector<int32_t> CDe6533Profiledata::GetCustomEqBands(int32_t curve) {
    if (curve >= kMaxUserCurves) return {};
    return ReadBands(profileDocument_, "CustomEQHzValueInfo", curve);
}

void CDe6533Profiledata::SetCustomEqBands(int32_t curve, const std::vector<int32_t>& bands) {
    if (curve >= kMaxUserCurves) return;
    WriteBands(profileDocument_, "CustomEQHzValueInfo", curve, bands);
}

}  // namespace p905
