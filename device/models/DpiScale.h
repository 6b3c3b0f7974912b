// A mouse sensor's DPI scale: the step index a DPI stage stores and the
// resolution the user sees, in both directions. Pure; the sensor identifier,
// step and base come from the device's information block.
#pragma once

#include <cstdint>

#include "device/protocol/DeviceInfoBlock.h"

namespace p905 {

class DpiScale {
public:
    static constexpr uint16_t kSensor3104 = 0x3104;
    static constexpr uint16_t kSensor3325 = 0x3325;
    static constexpr uint16_t kSensor8925 = 0x8925;
    static constexpr int kMinResolution = 50;   // smaller entries count as this
    static constexpr int kMax3104 = 8000;
    static constexpr int kMaxIndex8925 = 149;

    DpiScale(uint16_t sensorId, uint8_t step, uint16_t base) : sensor_(sensorId), step_(step), base_(base) {}
    static DpiScale FromInfoBlock(const DeviceInfoBlock& info) {
        return DpiScale(info.SensorId(), info.DpiStep(), info.DpiBase());
    }

    uint16_t Sensor() const { return sensor_; }
    // The resolution a step index stands for.
    int Resolution(int index) const;
    // The step index of a resolution (below 50 counts as 50); never negative.
    int Index(int resolution) const;

private:
    uint16_t sensor_;
    int step_;
    int base_;
};

}  // namespace p905
