/*
 * Turns window classes, titles and mutex names into bus names and object paths and back, and
 * converts window message numbers to and from the text they travel as. Escape and Unescape form an
 * exact pair, so ParseWindowName recovers exactly what WindowName built. The message side leans on
 * the window-message registry in both directions.
 */
#include "platform/BusNames.h"

#include <charconv>

#include "platform/WindowMessages.h"

namespace p905 {

namespace {

bool IsPlain(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

// Each byte outside [A-Za-z0-9] grows to three characters, so "a b" becomes "a_20b". The reserve
// covers only the all-plain case.
std::string BusNames::Escape(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (IsPlain(c)) {
            out += static_cast<char>(c);
        } else {
            out += '_';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// Accepts only what Escape can produce, so every name decodes to one text. "_2d" gives '-', while
// "_2D" (upper-case hex), "_61" (an escaped letter), a trailing "_2" or any other byte give
// nullopt.
std::optional<std::string> BusNames::Unescape(std::string_view escaped)
{
    std::string out;
    for (size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '_') {
            if (i + 2 >= escaped.size())
                return std::nullopt;
            const int high = HexValue(escaped[i + 1]);
            const int low = HexValue(escaped[i + 2]);
            // Only the one spelling Escape writes: no escaped letters or digits.
            if (high < 0 || low < 0 || IsPlain(static_cast<unsigned char>(high * 16 + low)))
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (IsPlain(static_cast<unsigned char>(c))) {
            out += c;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::string BusNames::WindowName(std::string_view className, std::string_view title)
{
    std::string name = std::string(kWindowNamePrefix) + "C" + Escape(className) + ".T" + Escape(title);
    return name.size() <= kMaxNameLength ? name : std::string();
}

std::string BusNames::WindowPath(std::string_view className, std::string_view title)
{
    return "/io/p905/DAL/Window/C" + Escape(className) + "/T" + Escape(title);
}

std::string BusNames::MutexName(std::string_view name)
{
    std::string busName = "io.p905.DAL.Mutex.N" + Escape(name);
    return busName.size() <= kMaxNameLength ? busName : std::string();
}

// Escaped text holds no '.', so the first dot after the prefix divides class from title. For
// "io.p905.DAL.Window.CMain.T" the rest is "CMain.T": dot is 5, the class is "Main" and the title
// is empty.
std::optional<BusNames::WindowId> BusNames::ParseWindowName(std::string_view busName)
{
    const std::string_view prefix = kWindowNamePrefix;
    if (busName.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    busName.remove_prefix(prefix.size());
    const size_t dot = busName.find('.');
    if (dot == std::string_view::npos || busName.empty() || busName[0] != 'C' || dot + 1 >= busName.size() ||
        busName[dot + 1] != 'T')
        return std::nullopt;
    auto className = Unescape(busName.substr(1, dot - 1));
    auto title = Unescape(busName.substr(dot + 2));
    if (!className || !title)
        return std::nullopt;
    return WindowId{std::move(*className), std::move(*title)};
}

std::string BusNames::MessageToText(uint32_t msg)
{
    if (msg >= kFirstRegisteredMessage && msg <= kLastRegisteredMessage)
        return RegisteredWindowMessageText(msg);
    return "#" + std::to_string(msg);
}

uint32_t BusNames::MessageFromText(std::string_view text)
{
    if (!text.empty() && text[0] == '#') {
        uint32_t value = 0;
        const char* first = text.data() + 1;
        const char* last = text.data() + text.size();
        auto [end, error] = std::from_chars(first, last, value);
        // Numbers at or above kFirstRegisteredMessage are refused in '#' form, so they travel only
        // by registered text. "#", "#7x" and a value overflowing 32 bits all give 0.
        if (error != std::errc() || end != last || first == last || value >= kFirstRegisteredMessage)
            return 0;
        return value;
    }
    return FindRegisteredWindowMessage(text);
}

}  // namespace p905
