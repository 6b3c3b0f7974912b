// A result code with a message, for the project's own layers. Functions whose
// codes are fixed by the device protocol keep plain integers instead.
#pragma once

#include <string>
#include <utility>

namespace p905 {

struct [[nodiscard]] Result {
    int code = 0;          // 0 = success; any other value names the failure
    std::string message;   // empty on success

    static Result Ok() { return {}; }
    static Result Fail(int failCode, std::string text) { return {failCode, std::move(text)}; }
    bool ok() const { return code == 0; }
    explicit operator bool() const { return ok(); }
};

}  // namespace p905
