// Runs a fuzz target without libFuzzer: every file named on the command line
// (or found in a named directory) goes through LLVMFuzzerTestOneInput as it
// is, then as a fixed number of deterministic mutations. Used by the host
// tree's ctest as a short smoke run under the sanitizers.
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

const int kMutationsPerInput = 200;

std::vector<uint8_t> readWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void runOne(const std::vector<uint8_t>& input)
{
    // A copy of exactly the input's size, so reads past the end are caught.
    std::vector<uint8_t> copy(input);
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

std::vector<uint8_t> mutate(std::vector<uint8_t> input, std::mt19937& random)
{
    switch (random() % 4) {
    case 0: // flip a byte
        if (!input.empty())
            input[random() % input.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        break;
    case 1: // cut the tail
        input.resize(input.empty() ? 0 : random() % input.size());
        break;
    case 2: // insert a random byte
        input.insert(input.begin() + (input.empty() ? 0 : random() % (input.size() + 1)),
                     static_cast<uint8_t>(random()));
        break;
    default: // overwrite four bytes with an extreme value
        if (input.size() >= 4) {
            size_t at = random() % (input.size() - 3);
            uint8_t fill = (random() % 2) ? 0xFF : 0x7F;
            for (int i = 0; i < 4; ++i)
                input[at + i] = fill;
        }
        break;
    }
    return input;
}

void collect(const std::filesystem::path& path, std::vector<std::filesystem::path>& files)
{
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    } else {
        files.push_back(path);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i)
        collect(argv[i], files);

    std::mt19937 random(20240601);
    runOne({});
    for (const auto& file : files) {
        const std::vector<uint8_t> input = readWhole(file);
        runOne(input);
        std::vector<uint8_t> current = input;
        for (int i = 0; i < kMutationsPerInput; ++i) {
            current = (i % 10 == 0) ? mutate(input, random) : mutate(current, random);
            runOne(current);
        }
    }
    std::printf("fuzz smoke: %zu inputs, %d mutations each, no fault\n", files.size(), kMutationsPerInput);
    return 0;
}
