/*
 * Lists and opens the machine's hidraw interfaces. EnumeratePaths walks the udev hidraw devices,
 * takes vendor and product from the hid parent's HID_ID and counts top-level collections in the
 * sysfs report descriptor, so that HidrawPath::ForNode can emit one path per collection. Open
 * strips a path back to its node, opens the node non-blocking, fetches the attributes and
 * descriptor by ioctl, and parses the descriptor to find the input report IDs of the path's
 * collection. It then hands the descriptor to HidrawHandle, which owns it from then on. Every udev
 * object is held in a UdevPtr, so each early return releases it.
 */
#include "device/hid/HidrawBackend.h"

#include <fcntl.h>
#include <libudev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <linux/hidraw.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "device/hid/HidReportDescriptor.h"
#include "device/hid/HidrawHandle.h"
#include "device/hid/HidrawPath.h"
#include "platform/DebugOutput.h"

namespace p905 {
namespace {

// One deleter type with an overload per udev object, so UdevPtr<T> calls the matching unref
// function for whichever of the three types it holds.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// Returns an empty vector when the file cannot be opened, and also when it is larger than
// kMaxDescriptorBytes, so an oversized descriptor is treated like an unreadable one.
std::vector<uint8_t> ReadFileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (!in) return bytes;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.size() > HidReportDescriptor::kMaxDescriptorBytes) bytes.clear();
    return bytes;
}

// The interface number is read from the nearest usb_interface ancestor and parsed as hexadecimal,
// so "01" gives 1. Non-USB devices have no such ancestor and get no interface tag in their paths.
std::optional<uint8_t> InterfaceNumberOf(udev_device* device) {
    udev_device* usbInterface = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_interface");
    if (!usbInterface) return std::nullopt;  // not a USB device: no interface tag
    const char* text = udev_device_get_sysattr_value(usbInterface, "bInterfaceNumber");
    if (!text) return std::nullopt;
    return static_cast<uint8_t>(std::strtoul(text, nullptr, 16));
}

// Finds the character device by its device number (st_rdev from Open's fstat), then its usb_device
// ancestor, and parses bcdDevice as hexadecimal: "0105" gives 0x0105. Yields 0 when any step is
// missing.
uint16_t VersionOf(udev* context, dev_t devnum) {
    UdevPtr<udev_device> device(udev_device_new_from_devnum(context, 'c', devnum));
    if (!device) return 0;
    udev_device* usbDevice = udev_device_get_parent_with_subsystem_devtype(device.get(), "usb", "usb_device");
    const char* text = usbDevice ? udev_device_get_sysattr_value(usbDevice, "bcdDevice") : nullptr;
    return text ? static_cast<uint16_t>(std::strtoul(text, nullptr, 16)) : 0;
}

}  // namespace

// Accepts any path whose part before '#' passes HidrawPath::Node's check.
bool HidrawBackend::OwnsPath(const std::string& path) const {
    return !HidrawPath::Node(path).empty();
}

// The list is cleared first, so a false return leaves it empty. A device that vanished, or that
// lacks a node, a hid parent or a valid HID_ID, is skipped rather than failing the whole
// enumeration.
bool HidrawBackend::EnumeratePaths(std::vector<std::string>* paths) {
    paths->clear();
    UdevPtr<udev> context(udev_new());
    if (!context) return false;
    UdevPtr<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0) {
        return false;
    }
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        UdevPtr<udev_device> device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device) continue;  // vanished meanwhile: skip it
        const char* node = udev_device_get_devnode(device.get());
        udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device.get(), "hid", nullptr);
        if (!node || !hid) continue;
        const char* hidId = udev_device_get_property_value(hid, "HID_ID");
        const std::optional<HidrawIdentity> identity = HidrawPath::ParseHidId(hidId ? hidId : "");
        if (!identity) continue;
        const std::vector<uint8_t> descriptor =
            ReadFileBytes(std::string(udev_device_get_syspath(hid)) + "/report_descriptor");
        const std::optional<HidDescriptorInfo> parsed = HidReportDescriptor::Parse(descriptor);
        // A descriptor that is unreadable or refused counts as one collection, so the device still
        // gets a single path without a "&col" tag.
        const size_t collections = parsed ? parsed->collections.size() : 1;
        for (std::string& path : HidrawPath::ForNode(node, identity->vendorId, identity->productId,
                                                     InterfaceNumberOf(device.get()), collections)) {
            paths->push_back(std::move(path));
        }
    }
    return true;
}

// The node is opened with O_NONBLOCK because HidrawHandle waits with poll and retries on EAGAIN.
std::unique_ptr<IHidHandle> HidrawBackend::Open(const std::string& path, const HidOpenOptions& options) {
    const std::string node = HidrawPath::Node(path);
    if (node.empty()) return nullptr;
    int flags = O_CLOEXEC | O_NONBLOCK;
    // Write with read gives O_RDWR and write alone gives O_WRONLY. Every other combination,
    // including neither flag set, gives O_RDONLY.
    flags |= options.writeAccess ? (options.readAccess ? O_RDWR : O_WRONLY) : O_RDONLY;
    const int fd = ::open(node.c_str(), flags);
    if (fd < 0) return nullptr;

    HidHandleInfo info;
    hidraw_devinfo raw{};
    int descriptorSize = 0;
    hidraw_report_descriptor descriptor{};
    struct stat status{};
    // The size is checked against HID_MAX_DESCRIPTOR_SIZE before HIDIOCGRDESC because the value
    // array of hidraw_report_descriptor holds only that many bytes. Until the handle exists, every
    // failure must close fd itself.
    if (::ioctl(fd, HIDIOCGRAWINFO, &raw) < 0 || ::ioctl(fd, HIDIOCGRDESCSIZE, &descriptorSize) < 0 ||
        descriptorSize <= 0 || descriptorSize > HID_MAX_DESCRIPTOR_SIZE || ::fstat(fd, &status) < 0) {
        ::close(fd);
        return nullptr;
    }
    descriptor.size = static_cast<uint32_t>(descriptorSize);
    if (::ioctl(fd, HIDIOCGRDESC, &descriptor) < 0) {
        ::close(fd);
        return nullptr;
    }
    info.vendorId = static_cast<uint16_t>(raw.vendor);
    info.productId = static_cast<uint16_t>(raw.product);
    info.reportDescriptor.assign(descriptor.value, descriptor.value + descriptor.size);
    info.collectionIndex = HidrawPath::CollectionIndex(path);
    // The version is best-effort: it stays 0 when no udev context can be created.
    if (UdevPtr<udev> context{udev_new()}) info.versionNumber = VersionOf(context.get(), status.st_rdev);

    std::vector<uint8_t> inputIds;
    bool usesReportIds = false;
    // When the descriptor is refused, inputIds stays empty and usesReportIds stays false.
    // HidrawHandle then applies no report ID filter and prepends a 0 ID byte to each report.
    if (const auto parsed = HidReportDescriptor::Parse(info.reportDescriptor)) {
        usesReportIds = parsed->usesReportIds;
        if (info.collectionIndex < parsed->collections.size()) {
            inputIds = parsed->collections[info.collectionIndex].inputReportIds;
        }
    }
    // The handle owns fd from here on. If its eventfd could not be created, Valid is false, and
    // destroying the handle on the null return closes fd.
    auto handle = std::make_unique<HidrawHandle>(fd, std::move(info), std::move(inputIds), usesReportIds);
    if (!handle->Valid()) return nullptr;
    return handle;
}

}  // namespace p905
