/*
 * Appends time-stamped lines to a per-user log file, first emptying the file once it has passed
 * kMaxBytes; each call opens, writes and closes the file.
 */
#include "device/protocol/TrafficLog.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Text.h"

namespace p905 {

std::string TrafficLog::Path()
{
    return Folders::Join(Folders::LocalAppDataRoot(), "P905-DAL\\Kavrix.log");
}

void TrafficLog::Append(std::string_view text)
{
    AppendLines({text});
}

void TrafficLog::AppendLines(std::initializer_list<std::string_view> lines)
{
    const std::string path = Path();
    std::error_code error;
    // A missing file sets the error and skips the size check, so nothing is emptied; fopen in
    // append mode then creates the file.
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxBytes) std::filesystem::resize_file(path, 0, error);

    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        std::fputs("unable to open log file\n", stderr);
        return;
    }
    // The stamp is taken once, so every line of a group carries the same second.
    const LocalTime now = Clock::Now();
    const std::string stamp = Text::Format("%4d-%02d-%02d-%02d-%02d-%02d:", now.year, now.month, now.day,
                                           now.hour, now.minute, now.second);
    for (std::string_view text : lines) {
        std::fwrite(stamp.data(), 1, stamp.size(), file);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fputc('\n', file);
    }
    std::fclose(file);
}

}  // namespace p905
