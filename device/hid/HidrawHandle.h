// An open hidraw node. Reads wait with poll() on the node and on an eventfd
// that Cancel signals; on a node shared by several top-level collections the
// reader sees only the input reports whose IDs belong to its collection.
// Works on any file descriptor that keeps report boundaries (tests use a
// SOCK_SEQPACKET socket pair in place of /dev/hidrawN).
#pragma once

#include <vector>

#include "device/hid/IHidHandle.h"

namespace p905 {

class HidrawHandle : public IHidHandle {
public:
    // Takes ownership of fd. inputReportIds: the IDs of the collection's input
    // reports; usesReportIds: false when the node delivers reports without an
    // ID byte (buffer[0] is then 0).
    HidrawHandle(int fd, HidHandleInfo info, std::vector<uint8_t> inputReportIds, bool usesReportIds);
    ~HidrawHandle() override;
    HidrawHandle(const HidrawHandle&) = delete;
    HidrawHandle& operator=(const HidrawHandle&) = delete;

    bool Valid() const { return fd_ >= 0 && cancelFd_ >= 0; }

    const HidHandleInfo& Info() const override { return info_; }
    bool Read(uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs) override;
    bool Write(const uint8_t* buffer, uint32_t length, uint32_t* transferred, uint32_t timeoutMs) override;
    bool SetOutputReport(const uint8_t* buffer, uint32_t length) override;
    void Cancel() override;

private:
    enum class Wait { Ready, TimedOut, Failed };
    // Waits until the node is ready for `events`, up to the deadline (none for
    // kInfinite); Failed on cancel or a node error.
    Wait WaitReady(short events, uint32_t timeoutMs, uint64_t startMs);

    int fd_;
    int cancelFd_;
    HidHandleInfo info_;
    std::vector<uint8_t> inputReportIds_;
    bool usesReportIds_;
};

}  // namespace p905
