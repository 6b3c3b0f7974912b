// Fuzz entry point for decoding input reports: the input is a descriptor
// length (2 bytes), the descriptor, then a report. Every collection of the
// descriptor is opened and decodes the report; nothing may crash or read
// outside the report.
#include <cstdint>
#include <memory>
#include <vector>

#include "device/hid/CHidDevice.h"

namespace {

// Backend whose EnumeratePaths lists nothing but whose Open accepts any path, so the fuzzer
// reaches collections only through explicit paths; every handle it returns carries the same
// descriptor.
class FixedBackend : public p905::IHidBackend {
public:
    explicit FixedBackend(std::vector<uint8_t> descriptor) : descriptor_(std::move(descriptor)) {}
    bool EnumeratePaths(std::vector<std::string>* paths) override {
        paths->clear();
        return true;
    }
    std::unique_ptr<p905::IHidHandle> Open(const std::string& path, const p905::HidOpenOptions&) override {
        // The handle's collection index is CHidDevice::PathNumber of the path's "&col" tag, so
        // "fixed&col3" opens with collection 3.
        return std::make_unique<Handle>(descriptor_, p905::CHidDevice::PathNumber(path, "&col"));
    }
    bool OwnsPath(const std::string&) const override { return true; }

private:
    class Handle : public p905::IHidHandle {
    public:
        Handle(const std::vector<uint8_t>& descriptor, uint32_t collection) {
            info_.reportDescriptor = descriptor;
            info_.collectionIndex = collection;
        }
        const p905::HidHandleInfo& Info() const override { return info_; }
        // Read and Write set zero transferred bytes and fail, so only descriptor parsing and
        // ParseInput are exercised, never I/O.
        bool Read(uint8_t*, uint32_t, uint32_t* transferred, uint32_t) override { return *transferred = 0, false; }
        bool Write(const uint8_t*, uint32_t, uint32_t* transferred, uint32_t) override { return *transferred = 0, false; }
        bool SetOutputReport(const uint8_t*, uint32_t) override { return false; }
        void Cancel() override {}

    private:
        p905::HidHandleInfo info_;
    };
    std::vector<uint8_t> descriptor_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Descriptor length is little-endian in the first two bytes, clamped to what follows: size 10
    // with bytes 0x10 0x00 gives min(8, 16) = 8, leaving an empty report.
    const size_t descriptorSize = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    std::vector<uint8_t> descriptor(data + 2, data + 2 + descriptorSize);
    const std::vector<uint8_t> report(data + 2 + descriptorSize, data + size);
    auto backend = std::make_shared<FixedBackend>(descriptor);
    p905::CHidDevice device(backend);
    // Collection numbers 0 to 7 in turn; the first number Open refuses ends the loop, so later
    // numbers are not tried.
    for (uint32_t collection = 0; collection < 8; ++collection) {
        if (!device.Open("fixed&col" + std::to_string(collection), true, false, true, false)) break;
        // Only a non-empty report reaches ParseInput.
        if (!report.empty()) device.ParseInput(report.data(), static_cast<uint32_t>(report.size()));
    }
    return 0;
}
