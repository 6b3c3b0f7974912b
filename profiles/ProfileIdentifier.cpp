/*
 * Makes time-stamp identifiers for profile and damaged-file names. The local time is formatted to
 * the millisecond and stepped forward one millisecond at a time until the caller's test says the
 * name is free. IsSafeFileName checks that an identifier can serve as a single path component.
 */
#include "profiles/ProfileIdentifier.h"

#include <chrono>

#include "platform/Text.h"

namespace p905 {

std::string ProfileIdentifier::Format(const LocalTime& t) {
    // Gives the year, then two-digit month, day, hour, minute and second, then three-digit
    // milliseconds, all joined by '_'.
    return Text::Format("%d_%02d_%02d_%02d_%02d_%02d_%03d", t.year, t.month, t.day, t.hour, t.minute, t.second,
                        t.millisecond);
}

LocalTime ProfileIdentifier::NextMillisecond(const LocalTime& t) {
    using namespace std::chrono;
    // Plain calendar arithmetic on the wall time: the identifier only has to
    // differ, so time-zone changes play no part.
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
    // Adding 1 ms to 23:59:59.999 on a month's last day carries into midnight of the next month's
    // first day through the calendar types.
    const sys_time<milliseconds> stamp = sys_days{date} + hours{t.hour} + minutes{t.minute} + seconds{t.second} +
                                         milliseconds{t.millisecond} + milliseconds{1};
    // Flooring to days gives the new date's midnight; hh_mm_ss splits the remainder into clock
    // fields.
    const sys_days nextDay = floor<days>(stamp);
    const year_month_day nextDate{nextDay};
    const hh_mm_ss<milliseconds> clock{stamp - nextDay};
    LocalTime next = t;
    next.year = static_cast<int>(nextDate.year());
    next.month = static_cast<int>(static_cast<unsigned>(nextDate.month()));
    next.day = static_cast<int>(static_cast<unsigned>(nextDate.day()));
    next.hour = static_cast<int>(clock.hours().count());
    next.minute = static_cast<int>(clock.minutes().count());
    next.second = static_cast<int>(clock.seconds().count());
    next.millisecond = static_cast<int>(clock.subseconds().count());
    // c_encoding gives 0 for Sunday through 6 for Saturday.
    next.dayOfWeek = static_cast<int>(weekday{nextDay}.c_encoding());
    return next;
}

std::string ProfileIdentifier::MakeUnique(const std::function<bool(const std::string&)>& isTaken) {
    LocalTime time = Clock::Now();
    std::string identifier = Format(time);
    // A null isTaken accepts the first identifier; otherwise the loop ends only once isTaken
    // returns false.
    while (isTaken && isTaken(identifier)) {
        time = NextMillisecond(time);
        identifier = Format(time);
    }
    return identifier;
}

bool ProfileIdentifier::IsSafeFileName(const std::string& identifier) {
    // Rejects empty, "." and "..", both path separators and an embedded NUL, so the identifier can
    // name neither a folder step nor another folder.
    return !identifier.empty() && identifier != "." && identifier != ".." &&
           identifier.find('/') == std::string::npos && identifier.find('\\') == std::string::npos &&
           identifier.find('\0') == std::string::npos;
}

}  // namespace p905
