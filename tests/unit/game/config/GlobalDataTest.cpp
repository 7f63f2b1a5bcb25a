/*
 * Writes small SQLite configuration databases from SQL text, loads them through the GlobalData
 * singleton and checks the records that come out. A fixture test usually goes through load, which
 * puts the whole schema and a minimal set of rows in front of the test's own SQL, so a test spells
 * out just the rows it is about. The load answers 1 when complete and 0 when it stopped at a
 * required table or an unusable database. The records are then read through the store's lookups
 * and lists, and a test that needs other data loads again and looks its records up anew.
 */
#include "support/ConfigTestSupport.h"

#include "config/GlobalData.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

using namespace testsupport;

namespace {

// Every table the store reads. Keys are INTEGER: the loaders' conditions are quoted text, which
// only INTEGER affinity compares as a number. ANIMATION spells its columns in mixed case.
const char* const kSchema = R"SQL(
create table PARAMETER (KEY text, VALUE text);
create table MUSIC (ID integer, FILENAME text, IS_EFFECT integer);
create table ANIMATION (Id integer, Duration real);
create table ANIMATION_FILE (ANIMATION_ID integer, SEQ integer, FileName text);
create table ARMATURE (ID integer, NAME text, PNG_FILE text, PLIST_FILE text, JSON_FILE text, DEFAULT_ACTION text);
create table ARMATURE_ACTION (ID integer, ARMATURE_ID integer, ACTION_NAME text);
create table BULLET_GRADE (ID integer, GRADE integer, BULLET_ID integer);
create table BULLET (ID integer, NAME text, TYPE text, TOP_OF_AIRCRAFT integer, MUSIC_ID integer, ATTACK integer,
  INTERVAL real, INTERVAL_2 real, INTERVAL_2_CNT integer, COUNT integer, SPEED real, DELAY real,
  BODY_CENTER_X real, BODY_CENTER_Y real, BODY_SIZE_W real, BODY_SIZE_H real, ANGLE real, ORIGIN_OFFSET_X real,
  ORIGIN_OFFSET_Y real, FIRE_ON_TOP integer, FIRE_OFFSET_X real, FIRE_OFFSET_Y real, STYLE_ANI_ID integer,
  BLAST_ANI_ID integer, FIRE_ANI_ID integer);
create table BULLET_ATTR (BULLET_ID integer, KEY text, VALUE real);
create table BULLET_CUSTOM (BULLET_ID integer, TIME real, X real, Y real, SPEED real, ANGLE real);
create table HPBAR (ID integer, FOREGROUND text, BACKGROUND text);
create table WINGMAN (ID integer, AIRCRAFT_ID integer);
create table AIRCRAFT (ID integer, NAME text, TYPE text, HP integer, ATTACK integer, DEFENCE integer,
  HPBAR_OFFSET_X real, HPBAR_OFFSET_Y real, BODY_CENTER_X real, BODY_CENTER_Y real, BODY_SIZE_W real,
  BODY_SIZE_H real, FIRE_ON_TOP integer, FIRE_OFFSET_X real, FIRE_OFFSET_Y real, START_POS_X integer,
  START_POS_Y integer, STYLE_ANI_ID integer, BLAST_ANI_ID integer, FIRE_ANI_ID integer, BLAST_MUSIC_ID integer,
  HPBAR_ID integer, BULLET_GRADE_ID integer, BULLET_ID integer, WINGMAN_ID integer);
create table AIRCRAFT_ATTR (AIRCRAFT_ID integer, KEY text, VALUE integer);
create table BOSS (ID integer, AIRCRAFT_ID integer, MUSIC_ID integer, HP_ACTION_ID integer, ARMATURE_ID integer);
create table BOSS_HP_ACTION (GROUP_ID integer, HP_THRESHOLD integer, SEQ integer, DELAY real, REPEAT integer,
  ACTION_GROUP_ID integer);
create table BOSS_ACTION_GROUP (GROUP_ID integer, SEQ integer, ARMATURE_ACTION_ID integer, NO_DIE integer,
  DELAY real, REPEAT integer, BULLET_GRADE_ID integer, BULLET_FLAG integer);
create table REWARD (ID integer, NAME text, TYPE text, STYLE_ANI_ID integer, MUSIC_ID integer, PROMPT text,
  SPEED real, MAX_SPEED real, RADIUS real, LIFE_TIME real, BODY_CENTER_X real, BODY_CENTER_Y real,
  BODY_SIZE_W real, BODY_SIZE_H real);
create table REWARD_ATTR (REWARD_ID integer, KEY text, VALUE real);
create table REWARD_GROUP (GROUP_ID integer, REWARD_ID integer, CNT integer, PROBABILITY real);
create table TRACK (ID integer, NAME text, LOOP integer, START_POS_X real, START_POS_Y real);
create table TRACK_SEGMENT (TRACK_ID integer, SEQ integer, DURA real, X integer, Y real, TYPE text,
  CTRL_X_1 real, CTRL_Y_1 real, CTRL_X_2 real, CTRL_Y_2 real);
create table LEVEL (ID integer, NAME text, MUSIC_ID integer, BG_GROUP_ID integer, ENEMY_GROUP_ID integer);
create table LEVEL_BACKGROUND (GROUP_ID integer, ZORDER integer, FILENAME text);
create table LEVEL_ENEMY (GROUP_ID integer, SEQ integer, TIME real, PAUSE integer, ENEMY_ID integer,
  TYPE integer, BULLET_ID integer, TRACK_ID integer, REPEAT integer, INTERVAL real, SCORE integer,
  MONEY integer, REWARD_GROUP_ID integer);
create table ACHIEVEMENT (ID integer, NAME text, REMARK text, KEY text, VALUE integer, REWARD_NAME text,
  REWARD_KEY text, REWARD_VALUE integer);
create table REINFORCE (ID integer, NAME text, KEY text);
create table REINFORCE_GRADE (REINFORCE_ID integer, GRADE integer, MONEY integer, KEY text, VALUE real,
  REMARK text);
create table GOODS (ID integer, GOODS text, PRICE integer, CURRENCY text, REMARK text);
)SQL";

// One row in each table that must not be empty; ids from 900 up stay out of the tests' way.
const char* const kMinimalRows = R"SQL(
insert into MUSIC (ID, FILENAME, IS_EFFECT) values (900, 'menu', 0);
insert into ARMATURE (ID, NAME) values (900, 'Base');
insert into BULLET (ID, NAME, TYPE) values (900, 'base', 'SIMPLE');
insert into AIRCRAFT (ID, NAME, TYPE) values (900, 'wing', 'WINGMAN');
insert into AIRCRAFT (ID, NAME, TYPE) values (901, 'player', 'PLAYER');
insert into AIRCRAFT (ID, NAME, TYPE) values (902, 'enemy', 'ENEMY');
insert into BOSS (ID, AIRCRAFT_ID) values (900, 902);
insert into REWARD (ID, NAME, TYPE) values (900, 'coin', 'MONEY');
insert into TRACK (ID, NAME) values (900, 'base');
insert into LEVEL (ID, NAME) values (900, 'base');
insert into ACHIEVEMENT (ID, NAME) values (900, 'base');
insert into REINFORCE (ID, NAME, KEY) values (900, 'base', 'reinforce_crystal');
insert into REINFORCE_GRADE (REINFORCE_ID, GRADE) values (900, 1);
insert into GOODS (ID, GOODS, PRICE, CURRENCY) values (900, 'plane_4th', 50000, 'coin');
)SQL";

// Sits at namespace scope because recordStatement is a plain function with no object of its own to
// collect into. It outlives a single test, so it has to be cleared before a recording starts.
std::vector<std::string> g_statements;
// The text is copied into a string at once, so the list does not depend on how long the pointer
// stays valid after the call.
void recordStatement(const char* sql) { g_statements.push_back(sql); }

// Gives the tests a one-call load and the store pointer g. The config is written before initialize
// runs, since initialize is what reads it.
class GlobalDataTest : public FreshDirsTest {
protected:
    // The order of the three parts matters. The tables must exist before the rows, and the test's
    // SQL comes last so that it can also remove base rows: "delete from GOODS;" leaves that
    // required table empty. Where the first row of a key wins, a base row beats a later duplicate
    // from the test.
    int load(const std::string& rows) { return loadRaw(std::string(kSchema) + kMinimalRows + rows); }
    // Takes the SQL exactly as given, without schema or base rows, for databases that lack the
    // store's tables.
    int loadRaw(const std::string& sql)
    {
        writeConfig(sql);
        return GlobalData::getInstance()->initialize();
    }
    GlobalData* g = GlobalData::getInstance();
};

TEST_F(GlobalDataTest, LoadsEveryTableAndClosesTheDatabase)
{
    g_statements.clear();
    DbHelper::setStatementObserver(&recordStatement);
    ASSERT_EQ(load(""), 1);
    // The observer comes off before the checks, so that loads in later tests do not add to the
    // list.
    DbHelper::setStatementObserver(nullptr);
    // Nothing of the database outlives the load: the helper's connection is shut, and no copy of
    // the file lies in the writable directory.
    EXPECT_FALSE(DbHelper::getInstance()->isOpen());
    EXPECT_FALSE(std::filesystem::exists(writable("vortex.db")));

    // The loaders' own statements, in load order.
    const std::vector<std::string> expected = {
        "select * from PARAMETER where 1 = 1 ",
        "select * from MUSIC where 1 = 1 ",
        "select * from ANIMATION where 1 = 1 ",
        "select * from ANIMATION_FILE where 1 = 1  order by 1  , ANIMATION_ID asc  , SEQ asc ",
        "select * from ARMATURE where 1 = 1 ",
        "select * from ARMATURE_ACTION where 1 = 1 ",
        "select * from BULLET_GRADE order by ID asc, GRADE asc, BULLET_ID asc",
        "select * from BULLET where 1 = 1  order by 1  , ID ASC ",
        "select * from BULLET_ATTR where 1 = 1 ",
        "select * from BULLET_CUSTOM where 1 = 1  order by 1  , TIME asc ",
        "select * from HPBAR where 1 = 1 ",
        "select * from WINGMAN where 1 = 1 ",
        "select * from AIRCRAFT where 1 = 1  and TYPE = 'WINGMAN' ",
        "select * from AIRCRAFT_ATTR where 1 = 1 ",
        "select * from AIRCRAFT where 1 = 1  and TYPE = 'PLAYER' ",
        "select * from AIRCRAFT_ATTR where 1 = 1 ",
        "select * from AIRCRAFT where 1 = 1  and TYPE = 'ENEMY' ",
        "select * from AIRCRAFT_ATTR where 1 = 1 ",
        "select * from BOSS where 1 = 1 ",
        // the phase group is the "%d" text of HP_ACTION_ID, which is absent here and so reads 0
        "select * from BOSS_HP_ACTION where 1 = 1  and GROUP_ID = '0'  order by 1  , HP_THRESHOLD DESC  , SEQ ASC ",
        "select * from REWARD where 1 = 1 ",
        "select * from REWARD_ATTR where 1 = 1  and REWARD_ID = '900' ",
        "select * from REWARD_GROUP where 1 = 1 ",
        "select * from TRACK where 1 = 1 ",
        "select * from TRACK_SEGMENT where 1 = 1  order by 1  , SEQ asc  , TRACK_ID asc ",
        "select * from LEVEL where 1 = 1 ",
        "select * from LEVEL_BACKGROUND where 1 = 1  and GROUP_ID = '0'  order by ZORDER asc ",
        "select * from LEVEL_ENEMY where 1 = 1  and GROUP_ID = '0'  order by SEQ asc ",
        "select * from ACHIEVEMENT where 1 = 1  order by 1  , ID asc ",
        "select * from REINFORCE where 1 = 1  order by 1  , ID asc ",
        "select * from REINFORCE_GRADE where 1 = 1  order by 1  , GRADE asc  , REINFORCE_ID asc ",
        "select * from GOODS where 1 = 1 ",
    };
    // Text, number and order must all match, down to the double spaces. AIRCRAFT and AIRCRAFT_ATTR
    // appear three times, once for each aircraft type. The queries filtered by a parent's id
    // appear once because the base rows hold one boss, one reward and one level. BOSS_ACTION_GROUP
    // is missing from the list because that boss has no phases whose steps could be fetched.
    EXPECT_EQ(g_statements, expected);
}

TEST_F(GlobalDataTest, EachRequiredTableFailsTheLoadWhenEmptyButEarlierTablesStay)
{
    // AIRCRAFT is not listed because it is required per type, which the second loop checks. Tables
    // such as PARAMETER or HPBAR may be empty: the base rows leave them so, and that load still
    // returns 1.
    const char* required[] = {"MUSIC", "ARMATURE", "BULLET", "BOSS", "REWARD", "TRACK",
                              "LEVEL", "ACHIEVEMENT", "REINFORCE", "REINFORCE_GRADE", "GOODS"};
    for (const char* table : required) {
        // A new capture for each table keeps the count to one load, so the failure has to be
        // reported exactly once each time.
        LogCapture log;
        EXPECT_EQ(load(std::string("delete from ") + table + ";"), 0) << table;
        EXPECT_EQ(log.count("Configuration load failed"), 1u) << table;
        EXPECT_FALSE(DbHelper::getInstance()->isOpen());
    }
    // The base rows hold one aircraft of each type. Deleting one leaves two rows in the table, and
    // the load must fail all the same.
    for (const char* type : {"WINGMAN", "PLAYER", "ENEMY"})
        EXPECT_EQ(load(std::string("delete from AIRCRAFT where TYPE = '") + type + "';"), 0) << type;

    // Goods load last: with none, everything else is already there.
    ASSERT_EQ(load("delete from GOODS;"), 0);
    // A failed load is not rolled back, so a caller that ignores the 0 finds a partly filled
    // store. The size of 1 also shows that loads do not add up: the many loads before this one
    // left no extra records behind.
    EXPECT_EQ(g->musicList.size(), 1u);
    EXPECT_EQ(g->levelList.size(), 1u);
    EXPECT_EQ(g->reinforceList.size(), 1u);
    EXPECT_TRUE(g->goodsMap.empty());
}

TEST_F(GlobalDataTest, MissingOrCorruptDatabaseFailsWithOneLine)
{
    usePlainFiles();
    {
        LogCapture log;
        EXPECT_EQ(g->initialize(), 0);
        EXPECT_EQ(log.all().size(), 1u);
    }
    // The text begins like a real database, but SQLite's 16-byte header has a zero byte after the
    // 3 where this one has a space. SQLite opens a file without reading it, so such content is
    // noticed only when the first read is tried.
    writeFile(res.file("res/cfg/vortex.db"), "SQLite format 3 but then nothing useful at all");
    {
        LogCapture log;
        EXPECT_EQ(g->initialize(), 0);
        EXPECT_EQ(log.all().size(), 1u);
        EXPECT_TRUE(log.contains("not readable"));
    }
    // A database without the store's tables reads as empty tables.
    {
        LogCapture log;
        EXPECT_EQ(loadRaw("create table OTHER (X);"), 0);
        // PARAMETER is read before MUSIC but may be empty, so MUSIC is the first table whose
        // absence ends the load, and initMusic is the step named.
        EXPECT_EQ(log.count("Configuration load failed in initMusic"), 1u);
        EXPECT_EQ(log.all().size(), 1u);  // the SQL errors are debug lines, and logging is off
    }
}

TEST_F(GlobalDataTest, ParametersFirstRowWinsAndSettingsAreIntegers)
{
    // The key 'life' comes twice to show which row counts, and '2x' is there to show how a value
    // that is not quite a number is read.
    ASSERT_EQ(load(R"SQL(
        insert into PARAMETER values ('life', '3');
        insert into PARAMETER values ('life', '9');
        insert into PARAMETER values ('killer', '1');
        insert into PARAMETER values ('shield', '2x');
        insert into PARAMETER values ('player', '1');
        insert into PARAMETER values ('tutorial_plane', 'Drag to fly.');
    )SQL"),
              1);
    // The settings are integer readings of the texts in parameterMap. The second 'life' row does
    // not overwrite the first, so 3 stays and 9 is dropped; '2x' gives 2, as the reading ends at
    // the first character that is not a digit.
    EXPECT_EQ(g->defaultLife, 3);
    EXPECT_EQ(g->defaultKiller, 1);
    EXPECT_EQ(g->defaultShield, 2);
    EXPECT_EQ(g->defaultPlayer, 1);
    EXPECT_EQ(g->parameterMap.at("life"), "3");
    EXPECT_EQ(g->getParameter("tutorial_plane", ""), "Drag to fly.");
    std::string fallback = "none";
    // Addresses are compared, not texts: on a miss the caller gets its own fallback back by
    // reference. The fallback must therefore live as long as the result is used. A temporary, such
    // as the one built from "" above, lasts only to the end of its full expression.
    EXPECT_EQ(&g->getParameter("no_such_text", fallback), &fallback);
    EXPECT_EQ(GlobalData::getParameterValue(g->parameterMap, "absent", -5), -5);

    struct Case {
        const char* rows;
        int flag;
    };
    // Only the value 1 turns logging on. The first case switches it on, so the second also shows
    // that a load switches it off again, and the last one covers a database with no 'log' row at
    // all.
    const Case cases[] = {{"insert into PARAMETER values ('log', '1');", 1},
                          {"insert into PARAMETER values ('log', '2');", 0},
                          {"insert into PARAMETER values ('log', 'yes');", 0},
                          {"", 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(load(c.rows), 1);
        // Both sides are reduced to "is it 1", so the case with '2' passes whether the flag holds
        // 2 or 0.
        EXPECT_EQ(g->logFlag == 1, c.flag == 1) << c.rows;
        EXPECT_EQ(isWriteLog(), c.flag == 1) << c.rows;
    }
    // Write logging is global, and other tests count log lines on the premise that it is off.
    setWriteLog(false);
}

TEST_F(GlobalDataTest, BulletGradesGroupConsecutiveRows)
{
    // The rows are inserted out of order on purpose. Grouping neighbours works only because the
    // query sorts by ID, GRADE and BULLET_ID; without that sort, one grade could be split over
    // several lists.
    ASSERT_EQ(load(R"SQL(
        insert into BULLET_GRADE values (2, 0, 4);
        insert into BULLET_GRADE values (1, 1, 9);
        insert into BULLET_GRADE values (1, 0, 6);
        insert into BULLET_GRADE values (1, 0, 5);
        insert into BULLET_GRADE values (3, 7, 1);
        insert into BULLET_GRADE values (3, 2, 2);
    )SQL"),
              1);
    using Grades = std::vector<std::vector<int>>;
    // Group 1 arrives as (0, 5), (0, 6), (1, 9). The first two share grade 0 and become {5, 6};
    // the change to grade 1 opens the next list with 9. In group 3 the grades 2 and 7 end up at
    // positions 0 and 1.
    EXPECT_EQ(*g->getBulletGradeData(1), (Grades{{5, 6}, {9}}));
    EXPECT_EQ(*g->getBulletGradeData(2), (Grades{{4}}));
    EXPECT_EQ(*g->getBulletGradeData(3), (Grades{{2}, {1}}));  // numbers are not kept, only their order
    EXPECT_EQ(g->getBulletGradeData(4), nullptr);
}

TEST_F(GlobalDataTest, AircraftFieldsAndReferences)
{
    // Player 1 has its references filled, player 2 has no grade group, and player 3 points at a
    // health bar and a wingman group that do not exist. The duplicates of animation 1, health bar
    // 4 and player 1 test that the first row wins. Frames of the unknown animation 77 must not
    // fail the load.
    ASSERT_EQ(load(R"SQL(
        insert into ANIMATION (Id, Duration) values (1, 0.2);
        insert into ANIMATION values (1, 9.0);
        insert into ANIMATION_FILE values (1, 2, 'p_2.png');
        insert into ANIMATION_FILE values (1, 1, 'p_1.png');
        insert into ANIMATION_FILE values (1, 3, 'p_3.png');
        insert into ANIMATION_FILE values (77, 1, 'orphan.png');
        insert into HPBAR values (4, 'fg.png', 'bg.png');
        insert into HPBAR values (4, 'other.png', 'other.png');
        insert into BULLET_GRADE values (8, 0, 11);
        insert into BULLET_GRADE values (8, 1, 12);
        insert into BULLET_GRADE values (8, 1, 13);
        insert into WINGMAN values (5, 900);
        insert into WINGMAN values (5, 903);
        insert into AIRCRAFT (ID, NAME, TYPE, HP, ATTACK, DEFENCE, START_POS_X, START_POS_Y, STYLE_ANI_ID, HPBAR_ID,
            BULLET_GRADE_ID, BULLET_ID, WINGMAN_ID, BLAST_MUSIC_ID)
            values (1, 'Falcon', 'PLAYER', 120, 9, 2.9, 100.5, 80.9, 1, 4, 8, 99, 5, 204);
        insert into AIRCRAFT (ID, NAME, TYPE, BULLET_GRADE_ID, BULLET_ID) values (2, 'Lancer', 'PLAYER', 0, 7);
        insert into AIRCRAFT (ID, NAME, TYPE, HPBAR_ID, WINGMAN_ID) values (3, 'Bare', 'PLAYER', 6, 6);
        insert into AIRCRAFT (ID, NAME, TYPE) values (1, 'Duplicate', 'PLAYER');
        insert into AIRCRAFT_ATTR values (1, 'ATTACK_LEVEL', 3);
        insert into AIRCRAFT_ATTR values (1, 'ATTACK_LEVEL', 5);
        insert into AIRCRAFT_ATTR values (1, 'HP_LEVEL', '4.8');
        insert into AIRCRAFT_ATTR values (2, 'HP_LEVEL', 2);
    )SQL"),
              1);
    TAircraftData* a = g->getPlayerData(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Falcon");  // the first record with an id wins
    EXPECT_EQ(a->hp, 120);
    // AIRCRAFT has no column for the maximum, so it is filled from HP.
    EXPECT_EQ(a->maxHp, 120);
    EXPECT_FLOAT_EQ(a->defence, 2.0f);    // integer read
    EXPECT_FLOAT_EQ(a->startPosX, 100.0f);
    EXPECT_FLOAT_EQ(a->startPosY, 80.0f);
    // The files were inserted as 2, 1, 3 and come out by SEQ, which is the order of the frames.
    EXPECT_EQ(a->styleFrames, (std::vector<std::string>{"p_1.png", "p_2.png", "p_3.png"}));
    EXPECT_FLOAT_EQ(a->styleAniDura, 0.2f);  // the first animation record wins
    EXPECT_EQ(a->hpbarBackground, "bg.png");
    EXPECT_EQ(a->hpbarForeground, "fg.png");
    // The grade group beats the single weapon: BULLET_ID is 99 in this row, yet the lists come
    // from group 8, with 11 alone in the first grade and 12 and 13 together in the second.
    ASSERT_EQ(a->bulletIds.size(), 2u);
    EXPECT_EQ(*a->bulletIds[0], std::vector<int>{11});
    EXPECT_EQ(*a->bulletIds[1], (std::vector<int>{12, 13}));
    EXPECT_EQ(a->wingmanIds, (std::vector<int>{900, 903}));
    // No MUSIC row has the id 204. The number is kept as it stands and does not fail the load.
    EXPECT_EQ(a->blastMusicId, 204);
    // The first value of an attribute stays, so 3 and not 5. The text '4.8' becomes a number
    // through the column's INTEGER affinity, keeps its fraction in the database and loses it in
    // the integer read. The HP_LEVEL of player 2 does not leak in.
    EXPECT_EQ(a->attrs, (std::map<std::string, int>{{"ATTACK_LEVEL", 3}, {"HP_LEVEL", 4}}));
    EXPECT_TRUE(a->blastFrames.empty());

    TAircraftData* b = g->getPlayerData(2);
    ASSERT_EQ(b->bulletIds.size(), 1u);
    EXPECT_EQ(*b->bulletIds[0], std::vector<int>{7});  // no grade group: the single weapon id

    TAircraftData* c = g->getPlayerData(3);
    // Health bar 6 and wingman group 6 have no rows. A reference that leads nowhere leaves the
    // field empty instead of failing the load.
    EXPECT_EQ(c->hpbarBackground, "");
    EXPECT_TRUE(c->wingmanIds.empty());
    // With neither a group nor a weapon id, the list still has one entry, holding id 0. A list
    // that is not empty is thus no proof that the aircraft has a weapon.
    EXPECT_EQ(*c->bulletIds[0], std::vector<int>{0});
    EXPECT_FLOAT_EQ(c->defence, 0.0f);  // an absent cell reads 0, not the record default

    // Each type has its own lookup, and an id is found only through the one that matches its TYPE.
    EXPECT_EQ(g->getWingmanData(900)->name, "wing");
    EXPECT_EQ(g->getEnemyData(902)->name, "enemy");
    EXPECT_EQ(g->getEnemyData(1), nullptr);  // players are not enemies
}

TEST_F(GlobalDataTest, CloningAnAircraftCopiesItsGrades)
{
    ASSERT_EQ(load(R"SQL(
        insert into BULLET_GRADE values (8, 0, 11);
        insert into BULLET_GRADE values (8, 1, 12);
        insert into AIRCRAFT (ID, TYPE, BULLET_GRADE_ID) values (1, 'PLAYER', 8);
        insert into AIRCRAFT_ATTR values (1, 'HP_LEVEL', 2);
    )SQL"),
              1);
    const TAircraftData* stored = g->getPlayerData(1);
    TAircraftData copy;
    // An entry the source does not have, to show that clone replaces the attributes and does not
    // merge them. If it merged, STALE would survive and the maps would differ.
    copy.attrs["STALE"] = 1;
    copy.clone(*stored);
    ASSERT_EQ(copy.bulletIds.size(), 2u);
    // bulletIds holds pointers, so copying the outer list alone would leave both records with the
    // same inner lists.
    EXPECT_NE(copy.bulletIds[0], stored->bulletIds[0]);  // new inner lists
    EXPECT_EQ(copy.attrs, stored->attrs);
    // The copy is changed and then reset, and the stored record is checked afterwards. With shared
    // lists, the 99 would show up there, or the reset would take the lists away from the store.
    copy.bulletIds[0]->push_back(99);
    copy.reset();
    EXPECT_TRUE(copy.bulletIds.empty());
    // Reset brings back the record's own defaults, which differ from what a load leaves for an
    // absent cell: defence is -1 here but 0 after reading a row without that column.
    EXPECT_EQ(copy.hp, 2147483647);
    EXPECT_FLOAT_EQ(copy.defence, -1.0f);
    ASSERT_EQ(stored->bulletIds.size(), 2u);
    EXPECT_EQ(*stored->bulletIds[0], std::vector<int>{11});

    TAircraftData assigned = *stored;  // copies are deep too
    EXPECT_NE(assigned.bulletIds[1], stored->bulletIds[1]);
}

TEST_F(GlobalDataTest, WeaponsTheirAttributesAndScriptedShots)
{
    // The shots of weapon 2 are inserted latest first, with one of weapon 1 between them. The
    // attribute and the shot for 404 belong to no weapon and must be passed over without failing
    // the load.
    ASSERT_EQ(load(R"SQL(
        insert into BULLET (ID, NAME, TYPE, SPEED, ANGLE, COUNT, INTERVAL) values (2, 'fan', 'SIMPLE_CUSTOM', 350.7, 90, -1, 0.25);
        insert into BULLET (ID, NAME, TYPE) values (1, 'untyped', '');
        insert into BULLET_ATTR values (2, 'CNT', 3);
        insert into BULLET_ATTR values (2, 'CNT', 5);
        insert into BULLET_ATTR values (2, 'ANGLE', 12.5);
        insert into BULLET_ATTR values (404, 'CNT', 1);
        insert into BULLET_CUSTOM values (2, 1.0, 0, 0, 300, 270);
        insert into BULLET_CUSTOM values (1, 0.5, 0, 0, 300, 270);
        insert into BULLET_CUSTOM values (2, 0.0, 5, 6, 200, 260);
        insert into BULLET_CUSTOM values (404, 0.0, 0, 0, 1, 1);
    )SQL"),
              1);
    // Ascending id: the record of id 1 comes first although it was inserted later.
    ASSERT_GE(g->bulletList.size(), 3u);
    EXPECT_EQ(g->bulletList[0]->id, 1);
    TBulletData* untyped = g->getBulletData(1);
    EXPECT_EQ(untyped->type, "");
    TBulletData* fan = g->getBulletData(2);
    EXPECT_EQ(fan->speed, 350);  // truncated
    EXPECT_FLOAT_EQ(fan->angle, 90.0f);
    EXPECT_EQ(fan->count, -1);
    // Of the two CNT rows the first counts. Unlike an aircraft's attributes, these keep their
    // fraction, as the 12.5 below shows.
    EXPECT_FLOAT_EQ(fan->attrs.at("CNT"), 3.0f);
    EXPECT_FLOAT_EQ(fan->attrs.at("ANGLE"), 12.5f);
    ASSERT_EQ(fan->customs.size(), 2u);
    // The shots follow TIME, not insertion: the one at 0.0 was added after the one at 1.0.
    EXPECT_FLOAT_EQ(fan->customs[0]->time, 0.0f);
    EXPECT_FLOAT_EQ(fan->customs[0]->x, 5.0f);
    EXPECT_FLOAT_EQ(fan->customs[1]->time, 1.0f);
    EXPECT_EQ(untyped->customs.size(), 1u);
    EXPECT_FLOAT_EQ(g->getBulletData(900)->angle, 0.0f);  // an absent ANGLE reads 0

    TBulletData copy;
    copy.clone(*fan);
    // Unlike an aircraft's grade lists, the shots are not duplicated, so writing through a clone's
    // shot would change the store for every user. For the same reason reset may only drop the
    // pointers; the last check reads a stored shot after the reset to prove it is still there.
    EXPECT_EQ(copy.customs[0], fan->customs[0]);  // the shots are shared with the store
    copy.reset();
    EXPECT_TRUE(copy.customs.empty());
    // The default type comes from the record, while a row with an empty TYPE keeps the empty text,
    // as weapon 1 shows.
    EXPECT_EQ(copy.type, "SIMPLE");
    EXPECT_FLOAT_EQ(fan->customs[0]->x, 5.0f);
}

TEST_F(GlobalDataTest, TracksLevelsAndDrops)
{
    // These inserts name no columns, so the values follow the order in kSchema. The first
    // LEVEL_ENEMY row reads as group 20, SEQ 2, TIME 3.0, PAUSE 1, ENEMY_ID 12.7 and so on, up to
    // drop group 7 at the end. Moving a column in the schema would silently shift these values.
    ASSERT_EQ(load(R"SQL(
        insert into TRACK values (1, 'dive', 0, 240, 900);
        insert into TRACK values (2, 'twin a', 0, 0, 0);
        insert into TRACK values (2, 'twin b', 0, 0, 0);
        insert into TRACK values (3, 'empty', 1, 0, 0);
        insert into TRACK_SEGMENT values (1, 2, 1.5, 10.9, 10.9, 'BESSEL', 1, 2, 3, 4);
        insert into TRACK_SEGMENT values (1, 1, 1.0, 240, 600, 'LINE', 0, 0, 0, 0);
        insert into TRACK_SEGMENT values (2, 1, 1.0, 5, 5, 'LINE', 0, 0, 0, 0);
        insert into REWARD (ID, NAME, TYPE) values (1, 'weapon', 'WEAPON');
        insert into REWARD_GROUP values (7, 1, 1, 0.5);
        insert into REWARD_GROUP values (7, 900, 2, 1.0);
        insert into LEVEL values (1, 'Coastline', 301, 10, 20);
        insert into LEVEL_BACKGROUND values (10, 1, 'img/bg/bg02.png');
        insert into LEVEL_BACKGROUND values (10, 0, 'img/bg/bg01.png');
        insert into LEVEL_ENEMY values (20, 2, 3.0, 1, 12.7, 1, 5, 1, 2, 0.5, 100, 25, 7);
        insert into LEVEL_ENEMY values (20, 1, 2.0, 0, 3, 2, 0, 2, 1, 0, 0, 0, 99);
    )SQL"),
              1);
    TTrackData* dive = g->getTrackData(1);
    ASSERT_EQ(dive->segments.size(), 2u);
    EXPECT_EQ(dive->segments[0].type, "LINE");
    // Both coordinates are 10.9 in the table. X is read as an integer and becomes 10, while Y
    // keeps its fraction.
    EXPECT_FLOAT_EQ(dive->segments[1].x, 10.0f);  // integer read
    EXPECT_FLOAT_EQ(dive->segments[1].y, 10.9f);
    EXPECT_FLOAT_EQ(dive->segments[1].ctrlY2, 4.0f);
    EXPECT_FLOAT_EQ(dive->startPosY, 900.0f);
    EXPECT_TRUE(g->getTrackData(3)->segments.empty());
    EXPECT_EQ(g->getTrackData(3)->loop, 1);
    // A segment of an id that two tracks share goes to both.
    ASSERT_EQ(g->trackList.size(), 5u);  // 900, 1, 2, 2, 3 in table order
    EXPECT_EQ(g->trackList[2]->segments.size(), 1u);
    EXPECT_EQ(g->trackList[3]->segments.size(), 1u);
    // The lookup by id gives the first of the two; 'twin b' can be reached only through trackList.
    EXPECT_EQ(g->getTrackData(2)->name, "twin a");

    TLevelData* level = g->getLevelData(1);
    ASSERT_NE(level, nullptr);
    // The query sorts by ZORDER upwards and a level keeps a single background, so of 0 and 1 the
    // later row, bg02, is what remains.
    EXPECT_EQ(level->background, "img/bg/bg02.png");  // the highest ZORDER
    EXPECT_EQ(level->musicId, 301);
    ASSERT_EQ(level->enemies.size(), 2u);
    // The enemies follow SEQ, so the row inserted second is now at index 0.
    EXPECT_EQ(level->enemies[0].seq, 1);
    EXPECT_TRUE(level->enemies[0].rewards.empty());  // unknown drop group
    const TLevelEnemyData& e = level->enemies[1];
    EXPECT_EQ(e.enemyId, 12);  // truncated
    EXPECT_EQ(e.pause, 1);
    EXPECT_EQ(e.repeat, 2);
    EXPECT_FLOAT_EQ(e.interval, 0.5f);
    ASSERT_EQ(e.rewards.size(), 2u);
    // The drops are not copied for each enemy. The entry is the very one in rewardGroupMap, so a
    // change made through the enemy reaches every other user of group 7.
    EXPECT_EQ(e.rewards[0], g->rewardGroupMap.at(7)[0]);  // shared with the store
    EXPECT_FLOAT_EQ(e.rewards[1]->probability, 1.0f);
    EXPECT_EQ(g->getLevelData(900)->background, "");
}

TEST_F(GlobalDataTest, BossPhasesRunFromTheHighestThreshold)
{
    // The rows form a chain. Boss 1 names phase group 3; its row with threshold 80 names action
    // group 31; the steps of 31 name armature actions 51 and 52, whose names are looked up in
    // armature 5. Boss 2 breaks the chain at both ends with the unknown phase group 99 and
    // armature 42.
    ASSERT_EQ(load(R"SQL(
        insert into ARMATURE values (5, 'Warbird', 'armature/Warbird.png', 'armature/Warbird.plist',
            'armature/Warbird.json', 'idle');
        insert into ARMATURE_ACTION values (51, 5, 'idle');
        insert into ARMATURE_ACTION values (52, 5, 'attack');
        insert into ARMATURE_ACTION values (52, 5, 'shadowed');
        insert into ARMATURE_ACTION values (53, 900, 'other armature');
        insert into BOSS values (1, 902, 401, 3, 5);
        insert into BOSS values (2, 902, 401, 99, 42);
        insert into BOSS_HP_ACTION values (3, 50, 1, 0.5, 2, 30);
        insert into BOSS_HP_ACTION values (3, 80, 1, 0, 1, 31);
        insert into BOSS_HP_ACTION values (3, 20, 1, 0, -1, 32);
        insert into BOSS_ACTION_GROUP values (31, 2, 52, 0, 0.2, 3, 8, 2);
        insert into BOSS_ACTION_GROUP values (31, 1, 51, 1, 0, 0, 0, 0);
        insert into BOSS_ACTION_GROUP values (30, 1, 53, 0, 0, 0, 0, 0);
    )SQL"),
              1);
    TBossData* boss = g->getBossData(1);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->armatureName, "Warbird");
    EXPECT_EQ(boss->aircraftId, 902);
    EXPECT_TRUE(boss->burnings.empty());
    ASSERT_EQ(boss->hpActions.size(), 3u);
    // Inserted as 50, 80, 20 and returned as 80, 50, 20, so index 0 is the phase with the highest
    // threshold.
    EXPECT_EQ(boss->hpActions[0].hpThreshold, 80);
    EXPECT_EQ(boss->hpActions[1].hpThreshold, 50);
    EXPECT_EQ(boss->hpActions[2].hpThreshold, 20);
    EXPECT_EQ(boss->hpActions[2].repeat, -1);
    // Threshold 80 leads to action group 31. Its steps were inserted as 2, 1 and come out by SEQ.
    const auto& steps = boss->hpActions[0].actions;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].actionName, "idle");
    EXPECT_EQ(steps[0].noDie, 1);
    EXPECT_EQ(steps[1].actionName, "attack");  // the first name of an action id wins
    EXPECT_EQ(steps[1].bulletGradeId, 8);
    EXPECT_EQ(steps[1].bulletFlag, 2);
    EXPECT_FLOAT_EQ(steps[1].delay, 0.2f);
    // An action of another armature does not resolve.
    EXPECT_EQ(boss->hpActions[1].actions[0].actionName, "");
    // Unknown armature and phase group: no name, no phases.
    EXPECT_EQ(g->getBossData(2)->armatureName, "");
    EXPECT_TRUE(g->getBossData(2)->hpActions.empty());
    // Three rows carry armature 5, but two of them share the id 52. The repeated one is dropped,
    // which leaves 51 and 52.
    EXPECT_EQ(g->getArmatureData(5)->actions.size(), 2u);
}

TEST_F(GlobalDataTest, AnimationQueriesAppendAndLeaveOutputsOnAMiss)
{
    ASSERT_EQ(load(R"SQL(
        insert into ANIMATION values (4, 0.1);
        insert into ANIMATION_FILE values (4, 2, 'b.png');
        insert into ANIMATION_FILE values (4, 1, 'a.png');
    )SQL"),
              1);
    float duration = 7.0f;
    // One entry is there beforehand, to tell appending from replacing.
    std::vector<std::string> frames = {"keep.png"};
    EXPECT_EQ(g->getAnimation(5, duration, frames), 0);
    EXPECT_FLOAT_EQ(duration, 7.0f);
    EXPECT_EQ(frames.size(), 1u);
    // The result is the number of frames this call added, not the size of the list: it is 2 both
    // times, while the list grows from 1 to 3 and then to 5. A caller that reuses a vector has to
    // clear it first.
    EXPECT_EQ(g->getAnimation(4, duration, frames), 2);
    EXPECT_EQ(g->getAnimation(4, duration, frames), 2);
    EXPECT_FLOAT_EQ(duration, 0.1f);
    EXPECT_EQ(frames, (std::vector<std::string>{"keep.png", "a.png", "b.png", "a.png", "b.png"}));
    EXPECT_EQ(g->getMusic(12345), nullptr);
    EXPECT_EQ(g->getMusic(900)->filename, "menu");
}

TEST_F(GlobalDataTest, PickUpsByTypeAndTheKillerWingman)
{
    ASSERT_EQ(load(R"SQL(
        insert into REWARD (ID, NAME, TYPE, SPEED, PROMPT) values (1, 'killer a', 'KILLER', 120.5, 'prompt_killer.png');
        insert into REWARD (ID, NAME, TYPE) values (2, 'killer b', 'KILLER');
        insert into REWARD (ID, NAME, TYPE) values (3, 'armour', 'DEFENCE');
        insert into REWARD_ATTR values (1, 'WINGMAN_ID', 31.8);
        insert into REWARD_ATTR values (1, 'WINGMAN_ID', 5);
        insert into REWARD_ATTR values (2, 'WINGMAN_ID', 32);
        insert into REWARD_ATTR values (3, 'DEFENCE', 0.5);
        insert into REWARD_ATTR values (3, 'DEFENCE_DURA', 8);
    )SQL"),
              1);
    EXPECT_EQ(g->getRewardData("KILLER")->id, 1);
    EXPECT_EQ(g->getRewardData("killer"), nullptr);  // case-sensitive
    // A null type is an allowed question and finds nothing.
    EXPECT_EQ(g->getRewardData(nullptr), nullptr);
    EXPECT_EQ(g->getWingmanId(), 31);                 // the first pick-up, first value, fraction dropped
    EXPECT_FLOAT_EQ(g->getRewardData(1)->speed, 120.5f);
    EXPECT_EQ(g->getRewardData(1)->prompt, "prompt_killer.png");
    EXPECT_FLOAT_EQ(g->getRewardData(3)->attrs.at("DEFENCE_DURA"), 8.0f);

    TRewardData copy;
    copy.clone(*g->getRewardData(3));
    // The clone takes over both attributes of the pick-up, and the reset that follows empties only
    // the copy.
    EXPECT_EQ(copy.attrs.size(), 2u);
    copy.reset();
    EXPECT_EQ(copy.id, -1);
    EXPECT_TRUE(copy.attrs.empty());

    ASSERT_EQ(load("delete from REWARD_ATTR;"), 1);
    EXPECT_EQ(g->getWingmanId(), -1);  // killer without the attribute
    ASSERT_EQ(load("insert into REWARD (ID, NAME, TYPE) values (5, 'shield', 'SHIELD');"), 1);
    EXPECT_EQ(g->getWingmanId(), -1);  // no killer at all
}

TEST_F(GlobalDataTest, WingmanIdsBeyondIntAreClamped)
{
    // Converting a floating-point value that does not fit into int is undefined in C++, so the
    // limits have to be applied before the conversion. 3e9 lies above INT_MAX and gives INT_MAX;
    // -123456.75 fits and only loses its fraction, towards zero. The values are text because they
    // are pasted into the SQL.
    for (auto [value, id] : {std::pair<const char*, int>{"1e300", INT_MAX}, {"-1e300", INT_MIN},
                             {"3e9", INT_MAX}, {"-123456.75", -123456}}) {
        // Names the value in any failure message, since all four cases run through the same
        // checks.
        SCOPED_TRACE(value);
        ASSERT_EQ(load(std::string("insert into REWARD (ID, NAME, TYPE) values (1, 'k', 'KILLER');"
                                   "insert into REWARD_ATTR values (1, 'WINGMAN_ID', ") +
                       value + ");"),
                  1);
        EXPECT_EQ(g->getWingmanId(), id);
    }
}

// Files the database names are read only from below the resources: a name that climbs out or is
// absolute is dropped with a line naming the table and column, and the rest of the row stays.
TEST_F(GlobalDataTest, FileNamesThatLeaveTheResourcesAreRefused)
{
    // The capture has to exist before the load, because the refusals are logged while the tables
    // are read.
    LogCapture log;
    ASSERT_EQ(load(R"SQL(
        insert into MUSIC (ID, FILENAME, IS_EFFECT) values (1, '../../../../etc/passwd', 1);
        insert into MUSIC (ID, FILENAME, IS_EFFECT) values (2, 'sound/ogg/../ogg/boom.ogg', 1);
        insert into ARMATURE (ID, NAME, PNG_FILE, PLIST_FILE, JSON_FILE) values
          (1, 'Eye', '/etc/passwd', 'armature/Eye.plist', 'armature/../../Eye.json');
        insert into LEVEL (ID, NAME, BG_GROUP_ID) values (1, 'one', 7);
        insert into LEVEL_BACKGROUND values (7, 1, '/var/lib/secret.png');
    )SQL"),
              1);
    EXPECT_EQ(g->getMusic(1)->filename, "");
    // Containing ".." is not enough for a refusal; where the path ends up decides. This one steps
    // back from sound/ogg to sound and into ogg again, so it stays below the resources, and it is
    // kept as written, not shortened.
    EXPECT_EQ(g->getMusic(2)->filename, "sound/ogg/../ogg/boom.ogg");
    TArmatureData* eye = nullptr;
    for (TArmatureData* a : g->armatureList)
        if (a->id == 1) eye = a;
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->name, "Eye");
    EXPECT_EQ(eye->pngFile, "");
    EXPECT_EQ(eye->plistFile, "armature/Eye.plist");
    // The first ".." undoes "armature" and the second one leaves the resource directory, so the
    // name is refused although it starts with a harmless folder.
    EXPECT_EQ(eye->jsonFile, "");
    ASSERT_NE(g->getLevelData(1), nullptr);
    EXPECT_EQ(g->getLevelData(1)->background, "");
    // One refusal for the music, two for the armature and one for the background. The two names
    // that were kept add no line.
    EXPECT_EQ(log.count("FileUtils: refused"), 4u);
    for (const char* namer : {"MUSIC.FILENAME", "ARMATURE.PNG_FILE", "ARMATURE.JSON_FILE", "LEVEL_BACKGROUND.FILENAME"})
        EXPECT_EQ(log.count(std::string("named by ") + namer), 1u) << namer;
}

TEST_F(GlobalDataTest, ReinforcementsAchievementsAndGoods)
{
    ASSERT_EQ(load(R"SQL(
        insert into REINFORCE values (2, 'Armour', 'reinforce_hp');
        insert into REINFORCE values (1, 'Crystal', 'reinforce_crystal');
        insert into REINFORCE_GRADE values (2, 2, 2000, 'hp_change', 0.2, 'HP +20%');
        insert into REINFORCE_GRADE values (2, 1, 1000, 'hp_change', 0.1, 'HP +10%');
        insert into REINFORCE_GRADE values (404, 1, 1, 'x', 1, 'orphan');
        insert into ACHIEVEMENT values (2, 'Ace', 'Destroy 100', 'enemy', 100, 'Money', 'money', 500);
        insert into ACHIEVEMENT values (1, 'First', 'Win once', 'finish_level', 1, 'Shield', 'shield', 1);
        insert into ACHIEVEMENT values (1, 'Shadowed', '', '', 0, '', '', 0);
        insert into GOODS values (1, 'plane_4th', 45000, 'coin', 'shadowed');
    )SQL"),
              1);
    // The base row 900 and the two added here. The grade for 404 has no reinforcement to go to and
    // does not create one.
    ASSERT_EQ(g->reinforceList.size(), 3u);
    EXPECT_EQ(g->reinforceList[0]->id, 1);  // ascending id
    TReinforceData* armour = g->reinforceList[1];
    ASSERT_EQ(armour->grades.size(), 2u);
    // Grade 2 was inserted first; the grades are sorted by their number.
    EXPECT_EQ(armour->grades[0].grade, 1);
    // The table holds just 'hp_change'. The loader puts "reinforce_value_" in front, so code that
    // searches for the bare key finds nothing.
    EXPECT_EQ(armour->grades[0].key, "reinforce_value_hp_change");
    EXPECT_EQ(armour->grades[1].money, 2000);
    EXPECT_FLOAT_EQ(armour->grades[1].value, 0.2f);

    // Id 1 appears twice, and the second row, 'Shadowed', does not replace the first.
    EXPECT_EQ(g->achievementMap.at(1)->name, "First");
    EXPECT_EQ(g->achievementMap.at(2)->rewardValue, 500);
    // The table has no such column, so the field is still 0 after a load.
    EXPECT_EQ(g->achievementMap.at(2)->finished, 0);
    // The base rows are inserted before the test's, so their price of 50000 stands and 45000 is
    // ignored.
    EXPECT_EQ(g->goodsMap.at("plane_4th")->price, 50000);  // the first row of a name wins
}

}  // namespace

namespace {

// Needs neither the fixture nor a database, since the version does not come from the configuration
// tables.
TEST(GlobalDataVersionTest, VersionComesFromTheBuildAndIsLoggedAsFound)
{
    GlobalData* g = GlobalData::getInstance();
    // Switched on before the queries so that the lines they write reach the capture, and off again
    // afterwards because the setting is global.
    setWriteLog(true);
    LogCapture log;
    EXPECT_EQ(g->getVersionName(), VORTEX_VERSION);
    EXPECT_GT(g->getVersionCode(), 0);
    setWriteLog(false);
    // "jni:" and "this function exists" in GBK, once per query.
    EXPECT_EQ(log.count("]>> jni:\xb4\xcb\xba\xaf\xca\xfd\xb4\xe6\xd4\xda"), 2u);
    // The total equals the count above, so the two queries write nothing besides those lines.
    EXPECT_EQ(log.all().size(), 2u);
}

}  // namespace
