// A scratch folder for fuzz entries, made on first use and removed with
// everything in it when the process ends. Memory-backed when /dev/shm is
// writable: every input is written and synced several times.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

namespace p905::test {

inline const std::string& ScratchFolder(const char* name) {
    struct Scratch {
        std::string path;
        ~Scratch() {
            std::error_code ignored;
            if (path != "/tmp") std::filesystem::remove_all(path, ignored);
        }
    };
    static const Scratch folder{[name] {
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/") + name + "-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        return std::string(made != nullptr ? made : "/tmp");
    }()};
    return folder.path;
}

}  // namespace p905::test
