// Runs a fuzz entry point without libFuzzer: every file of the corpus folders
// given on the command line, then a fixed number of pseudo-random inputs
// (mutated corpus files and plain noise). Used as a CTest test so that a crash
// found once stays found, with GCC builds and sanitizers alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::vector<uint8_t>> LoadCorpus(int argc, char** argv) {
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], ec)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return corpus;
}

std::vector<uint8_t> Mutate(std::vector<uint8_t> input, std::mt19937& rng) {
    if (input.empty()) input.push_back(0);
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        const size_t at = rng() % input.size();
        switch (rng() % 4) {
            case 0: input[at] = static_cast<uint8_t>(rng()); break;
            case 1: input.erase(input.begin() + static_cast<std::ptrdiff_t>(at)); break;
            case 2: input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng())); break;
            default: input.resize(at); break;
        }
        if (input.empty()) input.push_back(static_cast<uint8_t>(rng()));
    }
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    const auto corpus = LoadCorpus(argc, argv);
    for (const auto& input : corpus) LLVMFuzzerTestOneInput(input.data(), input.size());

    std::mt19937 rng(905);
    constexpr int kRandomInputs = 3000;
    for (int i = 0; i < kRandomInputs; ++i) {
        std::vector<uint8_t> input;
        if (!corpus.empty() && (i % 4) != 0) {
            input = Mutate(corpus[rng() % corpus.size()], rng);
        } else {
            input.resize(rng() % 512);
            for (auto& b : input) b = static_cast<uint8_t>(rng());
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("replayed %zu corpus files and %d generated inputs\n", corpus.size(), kRandomInputs);
    return 0;
}
