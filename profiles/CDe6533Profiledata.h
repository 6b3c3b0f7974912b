// The headset's profile object: the audio system settings, the preset
// equaliser curves and the user's own named curves on top of the common groups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profiles/CBasicProfiledata.h"

namespace p905 {

class CDe6533Profiledata : public CBasicProfiledata {
public:
    static constexpr int32_t kBandCount = 10;
    static constexpr int32_t kUserCurveType = 13;  // equaliser type that means "a user curve"
    static constexpr int32_t kMaxUserCurves = 20;

    HeadsetSystemRecord GetHeadsetSystem();
    void SetHeadsetSystem(const HeadsetSystemRecord& record);

    // The ten band levels of the preset row that equaliser type t selects
    // (1-12 their own row, 0 and above 13 row 1); empty for the user-curve type.
    std::vector<int32_t> GetEqBands(int32_t eqType);
    // Writes the first ten values; fewer values write nothing.
    void SetEqBands(int32_t eqType, const std::vector<int32_t>& bands);

    std::vector<std::u16string> GetCustomEqNames();
    void SetCustomEqNames(const std::vector<std::u16string>& names);
    // User curve k (0 to kMaxUserCurves - 1); any other index (a hand-edited
    // "CustomEqSeletIndex", say) reads as an empty list and writes nothing.
    std::vector<int32_t> GetCustomEqBands(int32_t curve);
    void SetCustomEqBands(int32_t curve, const std::vector<int32_t>& bands);

    // The "EQHzValueInfo" row of an equaliser type, -1 for none.
    static int32_t EqRow(int32_t eqType);

private:
    HeadsetSystemRecord headsetSystem_{};
};

}  // namespace p905
