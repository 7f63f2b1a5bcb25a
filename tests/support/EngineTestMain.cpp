#include <gtest/gtest.h>

#include "platform/BackgroundWork.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    // Loader threads end before the libraries they use are torn down.
    engine::BackgroundWork::shutdownAll();
    return status;
}
