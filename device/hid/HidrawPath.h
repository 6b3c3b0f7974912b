// Paths of hidraw interfaces: the node, then the tags the device matching
// reads, "/dev/hidraw3#vid_3a5c&pid_0905&mi_01&col02". One path per
// top-level collection of the node's report descriptor; "&colXX" (counted
// from 1) only when there is more than one, "&mi_XX" only for USB devices.
// Pure functions, so they are tested without udev or devices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace p905 {

struct HidrawIdentity {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

class HidrawPath {
public:
    static std::vector<std::string> ForNode(std::string_view devnode, uint16_t vendorId, uint16_t productId,
                                            std::optional<uint8_t> interfaceNumber, size_t collectionCount);
    // The udev HID_ID property of the hid device, "0003:00003A5C:00000905".
    static std::optional<HidrawIdentity> ParseHidId(std::string_view hidId);
    // The node part of a path ("/dev/hidraw3"); empty when it is not a hidraw path.
    static std::string Node(std::string_view path);
    // The top-level collection of the path, counted from 0.
    static uint32_t CollectionIndex(std::string_view path);
};

}  // namespace p905
