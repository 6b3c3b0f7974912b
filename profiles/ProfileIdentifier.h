// Profile identifiers: the local time of creation as
// "%d_%02d_%02d_%02d_%02d_%02d_%03d" (year, month, day, hour, minute, second,
// millisecond). They name the profile files, so two profiles must never share
// one: a new identifier that is already taken moves forward a millisecond at a
// time until it is free.
#pragma once

#include <functional>
#include <string>

#include "platform/Clock.h"

namespace p905 {

class ProfileIdentifier {
public:
    static std::string Format(const LocalTime& time);
    // The same wall time one millisecond later (calendar carries included).
    static LocalTime NextMillisecond(const LocalTime& time);
    // An identifier from the current local time for which isTaken is false.
    static std::string MakeUnique(const std::function<bool(const std::string&)>& isTaken);
    // True when the identifier can name a file in the user folder: not empty,
    // no folder separators, not "." or "..".
    static bool IsSafeFileName(const std::string& identifier);
};

}  // namespace p905
