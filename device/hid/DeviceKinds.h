// The device kinds of the supported products: which product an interface
// belongs to and how it is reached. The profile model, the device table and
// the pages all name kinds through these.
#pragma once

#include <cstdint>

namespace p905 {

inline constexpr uint8_t kKindKeyboardCable = 1;
inline constexpr uint8_t kKindMouseCable = 2;
inline constexpr uint8_t kKindMousePad = 3;
inline constexpr uint8_t kKindMouseReceiver = 6;
inline constexpr uint8_t kKindHeadset = 7;
inline constexpr uint8_t kKindKeyboardReceiver = 9;

}  // namespace p905
