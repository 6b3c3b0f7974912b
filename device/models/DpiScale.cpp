/*
 * Converts between a DPI stage's step index and its resolution with a piecewise linear formula for
 * each known sensor; any other sensor uses base plus index times step.
 */
#include "device/models/DpiScale.h"

#include <algorithm>

namespace p905 {

int DpiScale::Resolution(int index) const {
    const int i = std::max(index, 0);
    switch (sensor_) {
        case kSensor3104:
            if (i == 0) return 200;
            if (i == 1) return 400;
            if (i <= 52) return 50 * i + 300;
            // Past index 52 the steps are 100 wide: 53 gives 2900, and 104 already reaches the
            // 8000 cap.
            return std::min(100 * i - 2400, kMax3104);
        case kSensor3325:
            // Past index 48, each step adds 200 to the resolution that index 48 has.
            if (i > 48) return 48 * step_ + 200 * i + base_ - 9600;
            return i * step_ + base_;
        case kSensor8925:
            // Index 99 gives 5000 and index 100 gives 5100.
            if (i >= 100) return 100 * i - 4900;
            return 50 * i + 50;
        default:
            return i * step_ + base_;
    }
}

int DpiScale::Index(int resolution) const {
    const int v = std::max(resolution, kMinResolution);
    int index = 0;
    switch (sensor_) {
        case kSensor3104:
            if (v <= 350) index = 0;
            else if (v < 450) index = 1;
            else if (v <= 2600) index = (v - 400) / 50 + 2;
            else index = (v - 3000) / 100 + 54;
            break;
        case kSensor3325:
            // A step of 0 in a damaged information block has no index but 0.
            if (v > 5000) index = (v - base_ - 5000) / 200 + 48;
            else index = step_ != 0 ? (v - base_) / step_ : 0;
            break;
        case kSensor8925:
            // Inverts the upper branch: 5100 gives 2500 / 50 + 50 = 100; integer division rounds
            // values between steps down.
            if (v > 5000) index = (v / 2 - 50) / 50 + 50;
            else index = (v - 50) / 50;
            break;
        default:
            index = step_ != 0 ? (v - base_) / step_ : 0;
            break;
    }
    // A resolution below base makes a formula negative, which is returned as 0.
    return std::max(index, 0);
}

}  // namespace p905
