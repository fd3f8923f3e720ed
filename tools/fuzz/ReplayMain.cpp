// The harnesses without the fuzzer: feeds each file given (or every file of a folder given) to
// the harness, then a few deterministic damaged copies of each small one (cut short, bytes
// overwritten, a stretch repeated), so that ./test runs every reader over its seeds and over
// broken input under the sanitizers of the normal test build. Real fuzzing is tools/fuzz/run.sh.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
namespace fs = std::filesystem;

/// Inputs up to this size also get damaged copies (the big scenes are fed once, as they are).
constexpr std::size_t k_mutate_below = 32 * 1024;
constexpr int k_copies = 6;

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void feed(const std::vector<std::uint8_t>& bytes) {
    // An empty vector's data() may be null; the harnesses take (pointer, 0) as libFuzzer gives it.
    static const std::uint8_t k_none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &k_none : bytes.data(), bytes.size());
}

std::vector<std::uint8_t> damaged(const std::vector<std::uint8_t>& seed, std::mt19937& random, int kind) {
    std::vector<std::uint8_t> out = seed;
    if (out.empty()) return out;
    std::uniform_int_distribution<std::size_t> at(0, out.size() - 1);
    switch (kind % 3) {
    case 0: // cut short
        out.resize(at(random));
        break;
    case 1: // a few bytes overwritten with anything
        for (int i = 0; i < 4; ++i) out[at(random)] = static_cast<std::uint8_t>(random());
        break;
    default: { // a stretch repeated in place
        const std::size_t from = at(random);
        const std::size_t length = std::min<std::size_t>(out.size() - from, 1 + random() % 64);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(from),
                   seed.begin() + static_cast<std::ptrdiff_t>(from),
                   seed.begin() + static_cast<std::ptrdiff_t>(from + length));
        break;
    }
    }
    return out;
}
} // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path p = argv[i];
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
        } else {
            files.push_back(p);
        }
    }
    std::sort(files.begin(), files.end());
    std::mt19937 random(20261224u);
    std::size_t inputs = 0;
    for (const fs::path& file : files) {
        const std::vector<std::uint8_t> seed = read_file(file);
        feed(seed);
        ++inputs;
        if (seed.size() > k_mutate_below) continue;
        for (int k = 0; k < k_copies; ++k) {
            feed(damaged(seed, random, k));
            ++inputs;
        }
    }
    std::printf("replayed %zu input(s) from %zu file(s)\n", inputs, files.size());
    return files.empty() ? 1 : 0;
}
