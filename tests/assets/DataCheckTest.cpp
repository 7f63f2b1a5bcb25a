// The configuration database's consistency: unique ids and keys, references that resolve. The
// shipped database must pass; a copy with one planted fault of each kind must be caught, naming it.
#include "AssetTestSupport.h"

#include "DataCheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace assettest;

namespace {

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(DataCheck, ShippedDatabaseHasUniqueKeysAndResolvingReferences)
{
    const fs::path db = resDir() / "cfg" / "vortex.db";
    ASSERT_TRUE(fs::exists(db)) << db;
    std::vector<std::string> problems = datacheck::checkDatabaseFile(db.string());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(DataCheck, PlantedFaultsAreEachReported)
{
    struct Case {
        const char* fault;
        const char* sql;
        const char* reported;
    };
    const Case cases[] = {
        {"a weapon id used twice",
         "insert into BULLET (ID, NAME, TYPE) select ID, 'copy', TYPE from BULLET where ID = 2241;",
         "duplicate BULLET (ID) = (2241): 2 rows"},
        {"a track segment seq used twice",
         "insert into TRACK_SEGMENT (TRACK_ID, SEQ) select TRACK_ID, SEQ from TRACK_SEGMENT limit 1;",
         "duplicate TRACK_SEGMENT (TRACK_ID, SEQ)"},
        {"a weapon attribute given twice",
         "insert into BULLET_ATTR (BULLET_ID, KEY, VALUE) values (2241, 'CNT', 4);",
         "duplicate BULLET_ATTR (BULLET_ID, KEY) = (2241, CNT): 2 rows"},
        {"a grade naming a weapon that does not exist",
         "insert into BULLET_GRADE (ID, GRADE, BULLET_ID) values (22, 5, 999999);",
         "BULLET_GRADE.BULLET_ID = 999999 names no BULLET.ID"},
        {"a schedule row naming a missing track",
         "update LEVEL_ENEMY set TRACK_ID = 888888 where rowid = (select min(rowid) from LEVEL_ENEMY where TYPE = 1);",
         "LEVEL_ENEMY.TRACK_ID = 888888 names no TRACK.ID"},
        {"a boss entry naming a missing boss",
         "update LEVEL_ENEMY set ENEMY_ID = 777777 where rowid = (select min(rowid) from LEVEL_ENEMY where TYPE = 2);",
         "LEVEL_ENEMY.ENEMY_ID = 777777 names no BOSS.ID (rows where TYPE = 2)"},
    };
    const fs::path shipped = resDir() / "cfg" / "vortex.db";
    const fs::path work = fs::temp_directory_path() / ("vortex-datacheck-" + std::to_string(::getpid()));
    fs::create_directories(work);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const fs::path copy = work / "vortex.db";
        fs::copy_file(shipped, copy, fs::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        EXPECT_GT(sqlite3_changes(db), 0) << "the fault was not planted";
        std::vector<std::string> problems = datacheck::checkDatabase(db);
        sqlite3_close(db);
        bool found = false;
        for (const std::string& p : problems) found = found || p.find(c.reported) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << c.reported << "\" in:\n" << joined(problems);
    }
    fs::remove_all(work);
}

TEST(DataCheck, UnreadableDatabaseIsOneProblemNotACrash)
{
    std::vector<std::string> problems = datacheck::checkDatabaseFile("/nonexistent/vortex.db");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot open"), std::string::npos);
}

}  // namespace
