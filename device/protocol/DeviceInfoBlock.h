// The 34-byte information block every device reports (read with code 3,
// written back with code 4). Bytes the host does not use are kept as read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace p905 {

struct DeviceInfoBlock {
    static constexpr size_t kSize = 34;
    static constexpr uint16_t kSignature = 0x55AA;
    static constexpr uint8_t kInitialisedLayout = 11;

    std::array<uint8_t, kSize> bytes{};

    uint16_t Signature() const { return Le16(0); }
    uint8_t KeyCount() const { return bytes[5]; }
    uint8_t MacroCapacity() const { return bytes[6]; }  // units of 128 bytes
    uint8_t LayoutVersion() const { return bytes[7]; }
    uint16_t SensorId() const { return Le16(9); }
    uint8_t DpiStep() const { return bytes[11]; }
    uint16_t DpiStepCount() const { return Le16(12); }
    uint16_t DpiBase() const { return Le16(14); }

    bool HasSignature() const { return Signature() == kSignature; }
    bool IsInitialised() const { return LayoutVersion() == kInitialisedLayout; }
    uint32_t MacroCapacityBytes() const { return uint32_t{MacroCapacity()} * 128; }

    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }

private:
    uint16_t Le16(size_t at) const { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
};

static_assert(sizeof(DeviceInfoBlock) == DeviceInfoBlock::kSize);

}  // namespace p905
