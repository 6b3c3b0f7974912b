/*
 * Builds and takes apart hidraw interface paths with pure string work. ForNode numbers collections
 * from 1 in "&colXX" tags, and CollectionIndex maps such a tag back to a 0-based index. ParseHidId
 * extracts vendor and product from udev's HID_ID text, and Node recovers the device node in front
 * of '#'.
 */
#include "device/hid/HidrawPath.h"

#include <charconv>

#include "device/hid/CHidDevice.h"
#include "platform/Text.h"

namespace p905 {

std::vector<std::string> HidrawPath::ForNode(std::string_view devnode, uint16_t vendorId, uint16_t productId,
                                             std::optional<uint8_t> interfaceNumber, size_t collectionCount) {
    std::vector<std::string> paths;
    // A count of 0 is treated as 1, so every node gets at least one path.
    const size_t count = collectionCount == 0 ? 1 : collectionCount;
    for (size_t i = 0; i < count; ++i) {
        std::string path(devnode);
        path += Text::Format("#vid_%04x&pid_%04x", vendorId, productId);
        if (interfaceNumber) path += Text::Format("&mi_%02x", *interfaceNumber);
        // The collection number is hexadecimal like the other tags: the tenth collection becomes
        // "&col0a".
        if (count > 1) path += Text::Format("&col%02zx", i + 1);
        paths.push_back(std::move(path));
    }
    return paths;
}

// Each of the three fields must be non-empty and entirely hexadecimal. The bus is parsed and
// discarded, vendor and product above 0xFFFF are refused, and a value that overflows uint32_t
// makes from_chars fail. "0003:00003A5C:00000905" gives 0x3A5C and 0x0905.
std::optional<HidrawIdentity> HidrawPath::ParseHidId(std::string_view hidId) {
    // bus:vendor:product, each hexadecimal
    uint32_t parts[3] = {};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = i < 2 ? hidId.find(':', pos) : hidId.size();
        if (end == std::string_view::npos || end == pos) return std::nullopt;
        const auto [ptr, ec] = std::from_chars(hidId.data() + pos, hidId.data() + end, parts[i], 16);
        if (ec != std::errc() || ptr != hidId.data() + end) return std::nullopt;
        pos = end + 1;
    }
    if (parts[1] > 0xFFFF || parts[2] > 0xFFFF) return std::nullopt;
    return HidrawIdentity{static_cast<uint16_t>(parts[1]), static_cast<uint16_t>(parts[2])};
}

// Takes everything before the first '#' (the whole string when there is none). It accepts any
// "/dev/" path without "..", not only hidraw nodes.
std::string HidrawPath::Node(std::string_view path) {
    const size_t hash = path.find('#');
    const std::string_view node = path.substr(0, hash);
    if (!node.starts_with("/dev/") || node.find("..") != std::string_view::npos) return {};
    return std::string(node);
}

uint32_t HidrawPath::CollectionIndex(std::string_view path) {
    const uint32_t number = CHidDevice::PathNumber(path, "&col");
    // A PathNumber result of 0 maps to index 0 instead of wrapping; "&col02" gives 1.
    return number == 0 ? 0 : number - 1;
}

}  // namespace p905
