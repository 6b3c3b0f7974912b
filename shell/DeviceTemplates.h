// How the user interface of each product family is built: the device-list
// template (entry, battery control, name, page number, product) and the
// device-page template (the page's four numbers, skin and lighting
// configuration), one row per family in the same order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "device/hid/DeviceKinds.h"
#include "device/hid/SupportedDeviceTable.h"
#include "platform/Text.h"

namespace p905 {

struct DeviceListTemplate {
    std::string_view entryXml;
    std::string_view optionGroup;
    std::string_view powerContainer;
    std::string_view familyName;
    int pageNumber;
    uint16_t vendorId;
    uint16_t productId;
    uint8_t kind;
    int variant;
};

struct DevicePageTemplate {
    std::array<int, 4> numbers;
    std::string_view pageXml;
    std::string_view lightConfiguration;
};

class DeviceTemplates {
public:
    static constexpr std::string_view kEntryXml = "XML\\CustomControlXML\\DeviceOption.xml";
    static constexpr std::string_view kBatteryXml = "XML\\CustomControlXML\\MpDevicePower.xml";
    static constexpr std::string_view kOptionGroup = "tab_header_device";
    static constexpr std::string_view kPowerContainer = "device_power_switch";
    static constexpr std::string_view kPageContainer = "device_switch";
    static constexpr std::string_view kEntryList = "device_select_layout";

    static constexpr std::array<DeviceListTemplate, 4> kList = {{
        {kEntryXml, kOptionGroup, kPowerContainer, "mouse", 1, SupportedDeviceTable::kVendorId,
         SupportedDeviceTable::kMouseCableProductId, kKindMouseCable, 0},
        {kEntryXml, kOptionGroup, kPowerContainer, "keyboard", 0, SupportedDeviceTable::kVendorId,
         SupportedDeviceTable::kKeyboardCableProductId, kKindKeyboardCable, 0},
        {kEntryXml, kOptionGroup, kPowerContainer, "MousePad", 2, SupportedDeviceTable::kVendorId,
         SupportedDeviceTable::kMousePadProductId, kKindMousePad, 0},
        {kEntryXml, kOptionGroup, kPowerContainer, "HD", 3, SupportedDeviceTable::kVendorId,
         SupportedDeviceTable::kHeadsetProductId, kKindHeadset, 0},
    }};

    static constexpr std::array<DevicePageTemplate, 4> kPages = {{
        {{15, 11, 1, -1}, "XML\\DeviceXml\\mousedevice.xml", "zelta_light"},
        {{170, 170, 0, -1}, "XML\\DeviceXml\\keyboarddevice.xml", "zelta_light"},
        {{15, 0, 0, -1}, "XML\\DeviceXml\\mousepaddevice.xml", "zelta_light"},
        {{13, 0, 0, -1}, "XML\\DeviceXml\\de6533device.xml", "zelta_light"},
    }};

    // The template index of a product, or nothing.
    static std::optional<size_t> Find(uint16_t vendorId, uint16_t productId, uint8_t kind, int variant) {
        for (size_t i = 0; i < kList.size(); ++i) {
            const DeviceListTemplate& t = kList[i];
            if (t.vendorId == vendorId && t.productId == productId && t.kind == kind && t.variant == variant) return i;
        }
        return std::nullopt;
    }
    // The template index of a family name ("mouse", "keyboard", "MousePad", "HD"; any case), or nothing.
    static std::optional<size_t> FindFamily(std::string_view family) {
        for (size_t i = 0; i < kList.size(); ++i) {
            if (Text::EqualsIgnoreCase(kList[i].familyName, family)) return i;
        }
        return std::nullopt;
    }
};

}  // namespace p905
