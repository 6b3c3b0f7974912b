// The device traffic log: one time-stamped line per entry in
// "P905-DAL/Kavrix.log" under the per-user data root. The file is emptied
// before an append once it has grown past 4 MiB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace p905 {

class TrafficLog {
public:
    static constexpr uint64_t kMaxBytes = 4194304;

    // Path of the log file under the current data root.
    static std::string Path();
    // Appends "YYYY-MM-DD-hh-mm-ss:" + text + end of line. The folder is not
    // created here; when the file cannot be opened "unable to open log file"
    // goes to stderr and the caller carries on.
    static void Append(std::string_view text);
};

}  // namespace p905
