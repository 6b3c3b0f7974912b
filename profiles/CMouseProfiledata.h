// The mouse's profile object: DPI stages and the mouse system settings
// ("SystemStages" and "ReportStages") on top of the common groups.
#pragma once

#include <cstdint>
#include <vector>

#include "profiles/CBasicProfiledata.h"

namespace p905 {

class CMouseProfiledata : public CBasicProfiledata {
public:
    // Decodes "DPIStages" and merges the stages into the kept list by position
    // (surplus kept stages stay); also refreshes the cached active stage.
    std::vector<DpiStage> GetDpiStages();
    void SetDpiStages(const std::vector<DpiStage>& stages);
    int32_t GetActiveDpiStage() const { return activeDpiStage_; }
    void SetActiveDpiStage(int32_t stage);

    MouseSystemRecord GetMouseSystem();
    void SetMouseSystem(const MouseSystemRecord& record);

private:
    std::vector<DpiStage> dpiStages_;
    int32_t activeDpiStage_ = 0;
    MouseSystemRecord mouseSystem_{};
};

}  // namespace p905
