/*
 * Covers the database helper in three stages: the text of the select statements it builds, the
 * rows those statements bring back, and the opening and closing of the configuration database. The
 * statement tests need no database and compare whole strings. The row tests share one small table
 * that the fixture writes before it opens the helper, and they read through result sets that the
 * caller creates and frees. The opening tests put their own packed or plain assets in place,
 * because the encrypt flag decides which one open takes. The helper is a single shared instance,
 * so its state carries over from one open to the next.
 */
#include "support/ConfigTestSupport.h"

#include "Common/DbHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

using namespace testsupport;

namespace {

// ---- statement texts ----

struct KeySqlCase {
    const char* table;
    const char* keyColumn;
    const char* keyValue;
    const char* orderColumn;
    // SORT_ASC and SORT_DESC are the two directions that produce an ordering; other numbers are
    // allowed here to show that they are ignored.
    int sort;
    const char* expected;
};

TEST(DbHelperSqlTest, KeyStatementTexts)
{
    // The doubled spaces are part of the expected text, since a clause brings its own space on
    // both sides. The fixed "1 = 1" lets a condition start with "and" whether or not another
    // precedes it.
    const KeySqlCase cases[] = {
        {"AIRCRAFT", "TYPE", "PLAYER", nullptr, SORT_ASC, "select * from AIRCRAFT where 1 = 1  and TYPE = 'PLAYER' "},
        {"TRACK", nullptr, nullptr, nullptr, SORT_ASC, "select * from TRACK where 1 = 1 "},
        // a key column without a value adds no condition
        {"TRACK", "ID", nullptr, nullptr, SORT_ASC, "select * from TRACK where 1 = 1 "},
        {"TRACK", "ID", "", nullptr, SORT_ASC, "select * from TRACK where 1 = 1 "},
        {"LEVEL_ENEMY", "GROUP_ID", "3", "SEQ", SORT_ASC,
         "select * from LEVEL_ENEMY where 1 = 1  and GROUP_ID = '3'  order by SEQ asc "},
        {"LEVEL_ENEMY", "GROUP_ID", "3", "SEQ", SORT_DESC,
         "select * from LEVEL_ENEMY where 1 = 1  and GROUP_ID = '3'  order by SEQ desc "},
        // any other direction adds no ordering
        {"LEVEL_ENEMY", "GROUP_ID", "3", "SEQ", 2, "select * from LEVEL_ENEMY where 1 = 1  and GROUP_ID = '3' "},
        {"LEVEL_ENEMY", "GROUP_ID", "3", "SEQ", -1, "select * from LEVEL_ENEMY where 1 = 1  and GROUP_ID = '3' "},
        // a quote inside a value is doubled, so the value stays a value
        {"GOODS", "GOODS", "it's", nullptr, SORT_ASC, "select * from GOODS where 1 = 1  and GOODS = 'it''s' "},
    };
    for (const KeySqlCase& c : cases)
        EXPECT_EQ(DbHelper::buildKeySql(c.table, c.keyColumn, c.keyValue, c.orderColumn, c.sort), c.expected)
            << c.expected;
}

TEST(DbHelperSqlTest, GeneralSelectWalksBothMapsByColumnName)
{
    DbKeyMap where = {{"GROUP_ID", "3"}};
    // SEQ is listed first but HP_THRESHOLD comes out first, because the map is walked in name
    // order. The "1" after "order by" is there so that a column can start with its comma.
    DbKeyMap order = {{"SEQ", "ASC"}, {"HP_THRESHOLD", "DESC"}};
    EXPECT_EQ(DbHelper::buildSelectSql("BOSS_HP_ACTION", &where, &order),
              "select * from BOSS_HP_ACTION where 1 = 1  and GROUP_ID = '3'  order by 1  , HP_THRESHOLD DESC  , SEQ ASC ");

    DbKeyMap grades = {{"REINFORCE_ID", "asc"}, {"GRADE", "asc"}};
    EXPECT_EQ(DbHelper::buildSelectSql("REINFORCE_GRADE", nullptr, &grades),
              "select * from REINFORCE_GRADE where 1 = 1  order by 1  , GRADE asc  , REINFORCE_ID asc ");

    // An empty map must give the same text as a null one, with no dangling "order by".
    DbKeyMap empty;
    EXPECT_EQ(DbHelper::buildSelectSql("GOODS", &empty, &empty), "select * from GOODS where 1 = 1 ");
    EXPECT_EQ(DbHelper::buildSelectSql("GOODS", nullptr, nullptr), "select * from GOODS where 1 = 1 ");

    // B is listed before A, yet A leads the statement, and the quote in its value is doubled as in
    // the key statements.
    DbKeyMap two = {{"B", "2"}, {"A", "x'y"}};
    EXPECT_EQ(DbHelper::buildSelectSql("T", &two, nullptr), "select * from T where 1 = 1  and A = 'x''y'  and B = '2' ");
}

// Table names, column names and directions go into the statement without quotes, so doubling a
// quote cannot protect them. A text that is not a plain name makes the builder return an empty
// string instead of a statement.
TEST(DbHelperSqlTest, NamesThatAreNotIdentifiersAreRefused)
{
    DbKeyMap badColumn = {{"ID = 1 or 1", "1"}};
    // The direction is the value half of the map entry, so it has to be checked as well as the
    // column name.
    DbKeyMap badDirection = {{"ID", "asc; drop table GOODS"}};
    EXPECT_EQ(DbHelper::buildKeySql("GOODS; drop table GOODS", nullptr, nullptr, nullptr, 0), "");
    EXPECT_EQ(DbHelper::buildKeySql("GOODS", "ID or 1", "1", nullptr, 0), "");
    EXPECT_EQ(DbHelper::buildKeySql("GOODS", nullptr, nullptr, "ID desc, 1", 0), "");
    EXPECT_EQ(DbHelper::buildSelectSql("GOODS", &badColumn, nullptr), "");
    EXPECT_EQ(DbHelper::buildSelectSql("GOODS", nullptr, &badDirection), "");
}

TEST(DbHelperSqlTest, LongStatementsAreCutAt1023Characters)
{
    // The text before the value takes 38 characters, so 985 of the 2000 letters fit into the 1023.
    std::string value(2000, 'v');
    std::string sql = DbHelper::buildKeySql("T", "K", value.c_str(), nullptr, 0);
    EXPECT_EQ(sql.size(), 1023u);
    EXPECT_EQ(sql.rfind("select * from T where 1 = 1  and K = 'vvv", 0), 0u);
}

// ---- running statements ----

class DbHelperTest : public FreshDirsTest {
protected:
    // The base class has to set up its directories before the configuration is written, and the
    // configuration has to exist before open reads it. The rows are chosen for their odd spots: a
    // mixed-case column name, a NULL and an empty note, a NULL price and a quote inside a name.
    void SetUp() override
    {
        FreshDirsTest::SetUp();
        writeConfig(
            "create table ROWS (Id integer, Name text, Note text, Price real);"
            "insert into ROWS values (1, 'first', null, 2.5);"
            "insert into ROWS values (2, 'it''s', 'two', null);"
            "insert into ROWS values (3, 'third', '', 7);");
        ASSERT_EQ(DbHelper::getInstance()->open(), 1);
        // Logging is switched on because RowCountsAndErrors looks for an error line; TearDown
        // switches it off again so the setting does not leak into other tests.
        setWriteLog(true);
    }
    void TearDown() override
    {
        setWriteLog(false);
        FreshDirsTest::TearDown();
    }
    DbHelper* db = DbHelper::getInstance();
    // As a member it is built before SetUp and destroyed after TearDown, so it spans the whole
    // test.
    LogCapture quiet;
};

TEST_F(DbHelperTest, ColumnsAreUpperCaseAndNullReadsEmpty)
{
    // The caller creates the result set, the query adds its rows, and freeResultSet releases it at
    // the end.
    DbResultSet* rows = new DbResultSet();
    ASSERT_EQ(db->getRecordById("ROWS", rows, 1), 1);
    const DbRecord& row = *rows->front();
    EXPECT_EQ(row.at("ID"), "1");
    EXPECT_EQ(row.at("NAME"), "first");
    EXPECT_EQ(row.at("NOTE"), "");
    // The table declares the column as Id, but the row knows it as ID alone, so a lookup with at
    // or count must use upper case.
    EXPECT_EQ(row.count("Id"), 0u);
    // A NULL note is stored as an empty string, which reads as 0 when asked for as a number.
    EXPECT_EQ(GlobalData::getValueToInt(row, "NOTE"), 0);
    EXPECT_EQ(GlobalData::getValue(row, "MISSING"), "");
    DbHelper::freeResultSet(rows);
    DbHelper::freeResultSet(nullptr);
}

TEST_F(DbHelperTest, FirstOfTwoEqualColumnNamesWins)
{
    DbResultSet* rows = new DbResultSet();
    // Dup and DUP both become DUP in upper case, so the row ends up with one entry, holding the
    // value of the first.
    ASSERT_EQ(db->getRecordBySql("select 'one' as Dup, 'two' as DUP", rows), 1);
    EXPECT_EQ(rows->front()->at("DUP"), "one");
    EXPECT_EQ(rows->front()->size(), 1u);
    DbHelper::freeResultSet(rows);
}

TEST_F(DbHelperTest, RowsAreOrderedMapsByColumnName)
{
    DbResultSet* rows = new DbResultSet();
    // The columns arrive unsorted, and Alpha and alpha collide in upper case, so five columns
    // become four entries in name order.
    ASSERT_EQ(db->getRecordBySql("select 'c' as zeta, 'a' as Alpha, null as mid, 'b' as BETA, 'x' as alpha", rows), 1);
    DbRecord& row = *rows->front();
    std::vector<std::string> names;
    for (const auto& [name, value] : row) names.push_back(name + "=" + value);
    EXPECT_EQ(names, (std::vector<std::string>{"ALPHA=a", "BETA=b", "MID=", "ZETA=c"}));
    EXPECT_THROW(row.at("GAMMA"), std::out_of_range);
    // Inserting out of order keeps the order; an existing name keeps its value.
    EXPECT_TRUE(row.emplace("GAMMA", "g"));
    // emplace reports false for a name already present and leaves "b" in place, as std::map does.
    EXPECT_FALSE(row.emplace("BETA", "other"));
    row["AARDVARK"] = "first";
    names.clear();
    for (const auto& [name, value] : row) names.push_back(name + "=" + value);
    EXPECT_EQ(names, (std::vector<std::string>{"AARDVARK=first", "ALPHA=a", "BETA=b", "GAMMA=g", "MID=", "ZETA=c"}));
    // The right-hand side is listed in reverse order; equality holds because it is sorted by name
    // as well.
    EXPECT_EQ(row, (DbRecord{{"ZETA", "c"}, {"MID", ""}, {"GAMMA", "g"}, {"BETA", "b"}, {"ALPHA", "a"}, {"AARDVARK", "first"}}));
    DbHelper::freeResultSet(rows);
}

TEST_F(DbHelperTest, RowCountsAndErrors)
{
    LogCapture log;
    DbResultSet* rows = new DbResultSet();
    // One result set serves the whole test: 3 rows, then 0, then 1, which makes the 4 checked
    // below.
    EXPECT_EQ(db->getRecord("ROWS", rows), 3);
    EXPECT_EQ(db->getRecordByKey("ROWS", rows, "NAME", "nobody"), 0);
    EXPECT_EQ(db->getRecordByKey("ROWS", rows, "NAME", "it's"), 1);  // the quote stays inside the value
    EXPECT_EQ(rows->size(), 4u);                                     // results are appended
    // A failing statement returns -1, which sets it apart from 0 for no match, and the rows
    // gathered so far stay.
    EXPECT_EQ(db->getRecordBySql("select * from NOPE", rows), -1);
    EXPECT_EQ(rows->size(), 4u);
    EXPECT_TRUE(log.contains("]>> sqlite open error: no such table: NOPE"));
    // The table name is refused when the text is built, and the caller sees the same -1 as for a
    // statement that fails.
    EXPECT_EQ(db->getRecordByKey("ROWS; delete from ROWS", rows, nullptr, nullptr), -1);
    // Without a result set the rows are still counted.
    EXPECT_EQ(db->getRecord("ROWS", nullptr), 3);
    DbHelper::freeResultSet(rows);
}

TEST_F(DbHelperTest, ValueGettersFallBackToTheirFormattedDefault)
{
    // The key value may be a number or a text, and the column may be written in any case, here
    // Name for the stored NAME.
    EXPECT_EQ(db->getValueByKey("ROWS", "Name", "ID", 2, "none"), "it's");
    EXPECT_EQ(db->getValueByKey("ROWS", "NAME", "ID", "9", "none"), "none");
    EXPECT_EQ(db->getValueByKey("ROWS", "NOTHING", "ID", 1, "none"), "none");
    EXPECT_EQ(db->getValueByKeyToInt("ROWS", "PRICE", "ID", 3, -4), 7);
    EXPECT_EQ(db->getValueByKeyToInt("ROWS", "PRICE", "ID", 9, -4), -4);
    // Row 2 exists, so its NULL price reads as 0; the default -4 is for a row that is not found.
    EXPECT_EQ(db->getValueByKeyToInt("ROWS", "PRICE", "ID", 2, -4), 0);  // NULL
    EXPECT_FLOAT_EQ(db->getValueByKeyToFloat("ROWS", "PRICE", "ID", 1, 0.0f), 2.5f);
    // The default goes through "%f": six decimals survive.
    EXPECT_FLOAT_EQ(db->getValueByKeyToFloat("ROWS", "PRICE", "ID", 9, 0.1234567f), 0.123457f);
}

// ---- opening and closing ----

class DbOpenTest : public FreshDirsTest {};

TEST_F(DbOpenTest, EncryptFlagSelectsThePackedOrThePlainAsset)
{
    // Two different databases, so that which one was opened shows.
    std::string plain = res.file("res/cfg/vortex.db");
    buildDatabase(plain, "create table WHICH (V text); insert into WHICH values ('plain');");
    TempDir scratch;
    buildDatabase(scratch.file("vortex.db"), "create table WHICH (V text); insert into WHICH values ('packed');");
    // The packed asset is a zip whose member must be named vortex.db, the name that
    // BadAssetsFailWithOneClearLine leaves out on purpose.
    buildZip(res.file("res/cfg/vortex.dat"), "vortex.db", readFile(scratch.file("vortex.db")));

    DbHelper* db = DbHelper::getInstance();
    ASSERT_TRUE(getEncryptFlag());  // no marker file
    ASSERT_EQ(db->open(), 1);
    // With a null key column the value is read without a condition, which is enough for a table of
    // one row.
    EXPECT_EQ(db->getValueByKey("WHICH", "V", nullptr, nullptr, "?"), "packed");
    EXPECT_TRUE(std::filesystem::exists(writable("vortex.dat")));
    db->close();
    // The working copies in the writable directory last no longer than the open database: close
    // takes away both the zip and the unpacked file.
    EXPECT_FALSE(std::filesystem::exists(writable("vortex.db")));
    EXPECT_FALSE(std::filesystem::exists(writable("vortex.dat")));

    usePlainFiles();
    ASSERT_EQ(db->open(), 1);
    EXPECT_EQ(db->getValueByKey("WHICH", "V", nullptr, nullptr, "?"), "plain");
    EXPECT_EQ(db->close(), 1);
    EXPECT_FALSE(std::filesystem::exists(writable("vortex.db")));
    EXPECT_EQ(db->close(), 1);  // closing twice is harmless
}

TEST_F(DbOpenTest, BadAssetsFailWithOneClearLine)
{
    struct Case {
        const char* what;
        bool packed;
        std::string content;  // empty: no file at all
        const char* logText;
    };
    const Case cases[] = {
        {"missing plain", false, "", "cfg/vortex.db is missing or empty"},
        {"missing packed", true, "", "cfg/vortex.dat is missing or empty"},
        {"garbage plain", false, std::string(4096, 'x'), "Configuration database is not readable"},
        {"zip without member", true, "zip", "holds no readable vortex.db"},
        {"garbage packed", true, "not a zip at all", "holds no readable vortex.db"},
    };
    for (const Case& c : cases) {
        // The cases share one set of directories, so the assets and the marker of the case before
        // are removed first.
        std::filesystem::remove_all(res.file("res"));
        std::filesystem::remove(writable("aircraft.key"));
        if (!c.packed) usePlainFiles();
        // The flag is cached after its first read, so without the reset a case would keep the mode
        // of the one before it.
        resetEncryptFlag();
        std::string asset = res.file(c.packed ? "res/cfg/vortex.dat" : "res/cfg/vortex.db");
        // The content "zip" is a keyword of this table: it asks for a well-formed zip whose member
        // has the wrong name. Other content is written as it stands.
        if (c.content == "zip")
            buildZip(asset, "other.db", "x");
        else if (!c.content.empty())
            writeFile(asset, c.content);

        // A fresh capture for the case keeps the count below from including lines of earlier
        // cases.
        LogCapture log;
        EXPECT_EQ(DbHelper::getInstance()->open(), 0) << c.what;
        EXPECT_FALSE(DbHelper::getInstance()->isOpen()) << c.what;
        EXPECT_EQ(log.count(c.logText), 1u) << c.what;
        DbHelper::getInstance()->close();
    }
}

TEST_F(DbOpenTest, EncryptFlagReadsTheMarkerOnceAndOnlyExactZeroTurnsItOff)
{
    struct Case {
        const char* marker;  // null: no file
        bool flag;
    };
    const Case cases[] = {{nullptr, true}, {"0", false}, {"1", true}, {"0\n", true}, {"00", true}, {"", true}};
    for (const Case& c : cases) {
        std::filesystem::remove(writable("aircraft.key"));
        // A null marker leaves the file absent, whereas an empty text writes an empty file; both
        // must give true.
        if (c.marker) writeFile(writable("aircraft.key"), c.marker);
        resetEncryptFlag();
        EXPECT_EQ(getEncryptFlag(), c.flag) << (c.marker ? c.marker : "(none)");
        // Cached: a changed marker is not seen until the flag is reset.
        writeFile(writable("aircraft.key"), c.flag ? "0" : "1");
        EXPECT_EQ(getEncryptFlag(), c.flag);
    }
}

}  // namespace
