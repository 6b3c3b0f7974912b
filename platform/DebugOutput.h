// The debug-output sink: silent by default, stderr when P905_DEBUG is set in
// the environment, and capturable by tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace p905 {

class DebugOutput {
public:
    static void Write(std::string_view text);
    static void Write(std::u16string_view text);

    // Collects every line written while it lives (on any thread), in addition
    // to the normal destination. Captures may nest.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<std::string> Lines() const;
        bool Contains(std::string_view fragment) const;
        // Waits until a line holding the fragment has been written (true) or
        // the time-out has passed (false).
        bool WaitFor(std::string_view fragment, uint32_t timeoutMs) const;

    private:
        friend class DebugOutput;
        void Add(std::string_view text);
        std::vector<std::string> lines_;
    };
};

}  // namespace p905
