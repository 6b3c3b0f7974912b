// The device traffic log: one time-stamped line per entry in
// "P905-DAL/Kavrix.log" under the per-user data root. The file is emptied
// before an append once it has grown past 4 MiB.
#pragma once

#include <cstdint>
#include <initializer_list>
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
    // Appends lines that belong together (an exchange's request and reply),
    // each as Append does. The size check runs once before the group, so the
    // file is never emptied between its lines.
    static void AppendLines(std::initializer_list<std::string_view> lines);
};

}  // namespace p905
