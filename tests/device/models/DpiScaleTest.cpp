// The sensors' DPI scales, both directions, at the boundaries of each
// formula and where a damaged information block would divide by zero.
#include "device/models/DpiScale.h"

#include <gtest/gtest.h>

namespace p905 {
namespace {

struct Row {
    uint16_t sensor;
    int step;
    int base;
    int value;     // index for Resolution, resolution for Index
    int expected;
};

TEST(DpiScaleTest, IndexToResolution) {
    const Row rows[] = {
        {0x3104, 0, 0, 0, 200},    {0x3104, 0, 0, 1, 400},    {0x3104, 0, 0, 2, 400},
        {0x3104, 0, 0, 52, 2900},  {0x3104, 0, 0, 53, 2900},  {0x3104, 0, 0, 54, 3000},
        {0x3104, 0, 0, 104, 8000}, {0x3104, 0, 0, 110, 8000}, {0x3104, 0, 0, 65535, 8000},  // capped
        {0x8925, 0, 0, 0, 50},     {0x8925, 0, 0, 99, 5000},  {0x8925, 0, 0, 100, 5100},
        {0x8925, 0, 0, 149, 10000},
        {0x3325, 100, 50, 0, 50},  {0x3325, 100, 50, 48, 4850}, {0x3325, 100, 50, 49, 5050},
        {0x1234, 50, 100, 0, 100}, {0x1234, 50, 100, 7, 450},
        {0x3104, 0, 0, -3, 200},   // a negative index counts as 0
    };
    for (const Row& r : rows) {
        DpiScale scale(r.sensor, static_cast<uint8_t>(r.step), static_cast<uint16_t>(r.base));
        EXPECT_EQ(scale.Resolution(r.value), r.expected) << std::hex << r.sensor << std::dec << " index " << r.value;
    }
}

TEST(DpiScaleTest, ResolutionToIndex) {
    const Row rows[] = {
        {0x3104, 0, 0, 300, 0},   {0x3104, 0, 0, 350, 0},   {0x3104, 0, 0, 351, 1},  {0x3104, 0, 0, 400, 1},
        {0x3104, 0, 0, 449, 1},   {0x3104, 0, 0, 450, 3},   {0x3104, 0, 0, 1000, 14}, {0x3104, 0, 0, 2600, 46},
        {0x3104, 0, 0, 3000, 54}, {0x3104, 0, 0, 8000, 104}, {0x3104, 0, 0, 0, 0},
        {0x8925, 0, 0, 10000, 149}, {0x8925, 0, 0, 40, 0}, {0x8925, 0, 0, 0, 0},     // below 50 counts as 50
        {0x8925, 0, 0, 5000, 99},  {0x8925, 0, 0, 5100, 100},
        {0x3325, 100, 50, 4850, 48}, {0x3325, 100, 50, 5250, 49},
        {0x3325, 0, 50, 1000, 0},  // step 0 from a damaged block: no division
        {0x1234, 50, 100, 450, 7}, {0x1234, 50, 1000, 60, 0},  // below the base: 0, not negative
        {0x1234, 0, 0, 800, 0},
    };
    for (const Row& r : rows) {
        DpiScale scale(r.sensor, static_cast<uint8_t>(r.step), static_cast<uint16_t>(r.base));
        EXPECT_EQ(scale.Index(r.value), r.expected) << std::hex << r.sensor << std::dec << " resolution " << r.value;
    }
}

}  // namespace
}  // namespace p905
