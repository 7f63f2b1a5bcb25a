#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/BackgroundWork.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // No test writes to the user's data folder: the per-user folder SDL finds (under XDG_DATA_HOME)
    // is a temporary one, also for tests that fall back to the platform's default.
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "vortex-tests-XXXXXX").string();
    if (ec) tmpl = "/tmp/vortex-tests-XXXXXX";
    std::string dataHome = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    if (dataHome.empty()) {
        std::fprintf(stderr, "cannot create a temporary data folder\n");
        return 1;
    }
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    int status = RUN_ALL_TESTS();
    // Loader threads end before the libraries they use are torn down.
    engine::BackgroundWork::shutdownAll();
    std::filesystem::remove_all(dataHome, ec);
    return status;
}
