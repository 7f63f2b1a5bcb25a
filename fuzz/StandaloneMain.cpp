// The driver of the fuzz targets in builds without libFuzzer: runs each file named on the command line
// through the target once; a folder stands for the files below it. "--ext=.csb" makes the folders
// named after it give only files with that ending (the build's res/ folder holds every kind), and
// "--ext=" lifts it. ctest runs the seeds, the build's real files and the regression inputs this way.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "running %s (%zu bytes)\n", path.c_str(), data.size());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    return true;
}

bool endsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int failures = 0, inputs = 0;
    std::string ext;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--ext=", 0) == 0) {
            ext = arg.substr(6);
            continue;
        }
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg, ec))
                if (entry.is_regular_file() && endsWith(entry.path().string(), ext)) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            if (files.empty()) {
                std::fprintf(stderr, "no inputs in %s\n", arg.c_str());
                ++failures;
            }
        } else {
            files.push_back(arg);
        }
        for (const auto& f : files) {
            if (!runFile(f)) ++failures;
            ++inputs;
        }
    }
    fuzz::tearDown();
    std::fprintf(stderr, "%d inputs run\n", inputs);
    return failures ? 1 : 0;
}
