// Checks of the art sources themselves (assets/), independent of how they rasterise.
#include "AssetTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace assettest;

// Live text is drawn with whatever fonts the machine has installed, so it would change from one
// build host to the next; labels are outlines made by tools/art/svgtext from the bundled faces.
TEST(ArtSources, NoSvgDependsOnAnInstalledFont)
{
    const auto svgs = filesUnder(assetsDir(), ".svg");
    ASSERT_FALSE(svgs.empty());
    for (const fs::path& svg : svgs) {
        std::ifstream in(svg);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        EXPECT_EQ(text.find("<text"), std::string::npos)
            << svg.lexically_relative(assetsDir()) << " has live text: run tools/art/svgtext on it";
    }
}
