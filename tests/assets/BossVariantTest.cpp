// The mk II / mk III bosses must not look like the boss whose armature they reuse: each variant is its
// own armature in the base's skeleton file, with its own colours and at least one extra part.
#include "AssetTestSupport.h"
#include "Legibility.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <rapidjson/document.h>
#include <set>
#include <sstream>

using namespace assettest;

namespace {

struct Look {
    std::set<std::string> slots;
    std::map<std::string, std::string> colours;  // slot -> its colour as written
};

std::map<std::string, Look> looksIn(const fs::path& json)
{
    std::map<std::string, Look> out;
    std::ifstream in(json);
    std::stringstream ss;
    ss << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(ss.str().c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("armature") || !doc["armature"].IsArray())
        return out;
    for (const auto& arm : doc["armature"].GetArray()) {
        Look& look = out[arm["name"].GetString()];
        for (const auto& slot : arm["slot"].GetArray()) {
            const std::string name = slot["name"].GetString();
            look.slots.insert(name);
            std::string colour;
            if (slot.HasMember("color"))
                for (const char* k : {"aM", "rM", "gM", "bM"})
                    colour += std::string(k) + "=" + (slot["color"].HasMember(k) ? std::to_string(slot["color"][k].GetInt()) : "100") + " ";
            look.colours[name] = colour;
        }
    }
    return out;
}

}  // namespace

TEST(BossVariants, EachReusedArmatureHasItsOwnColoursAndAnExtraPart)
{
    // Boss armatures in boss order with their skeleton file; the first boss using a file is the base.
    const auto rows = legibility::column((resDir() / "cfg" / "vortex.db").string(),
        "select a.NAME || '|' || a.JSON_FILE from BOSS b join ARMATURE a on a.ID = b.ARMATURE_ID order by b.ID");
    ASSERT_FALSE(rows.empty());
    std::map<std::string, std::string> baseOf;  // skeleton file -> base armature name
    std::set<std::string> seen;
    int variants = 0;
    for (const std::string& r : rows) {
        const std::string name = r.substr(0, r.find('|')), file = r.substr(r.find('|') + 1);
        SCOPED_TRACE(name + " in " + file);
        EXPECT_TRUE(seen.insert(name).second) << "two bosses show the same armature";
        if (!baseOf.count(file)) {
            baseOf[file] = name;
            continue;
        }
        const auto looks = looksIn(resDir() / file);
        ASSERT_TRUE(looks.count(name) && looks.count(baseOf[file])) << "armature missing from its skeleton";
        const Look& base = looks.at(baseOf[file]);
        const Look& mine = looks.at(name);
        int extra = 0, recoloured = 0;
        for (const std::string& s : mine.slots)
            if (!base.slots.count(s))
                ++extra;
            else if (mine.colours.at(s) != base.colours.at(s))
                ++recoloured;
        EXPECT_GE(extra, 1) << "no part of its own";
        EXPECT_GE(recoloured * 2, int(base.slots.size()) / 2) << "only " << recoloured << " slots recoloured";
        ++variants;
    }
    EXPECT_GT(variants, 0) << "no boss reuses an armature";
}
