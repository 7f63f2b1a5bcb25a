/*
 * Finds duplicate keys and dangling references in an SQLite database, driven by two constant
 * tables instead of by the schema. checkDatabase turns each table entry into one select statement,
 * runs it through query() and words every returned row as a problem. A query that fails becomes a
 * problem too and the remaining entries are still checked, so an empty result means that every
 * check ran and found nothing. checkDatabaseFile wraps this with opening and closing the file.
 */
#include "DataCheck.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

namespace datacheck {

namespace {

// Columns that together must be unique in their table.
struct UniqueKey {
    const char* table;
    // Pasted as it stands into the select list, the group by clause and the message, so it must be
    // valid SQL for a list of columns.
    const char* columns;  // comma-separated
};

// `table.column` must name a row of `target.targetColumn`. Optional references may be NULL, empty
// or 0 (no weapon, no sound, no reward...). `where` narrows the rows checked (a typed column).
struct Reference {
    const char* table;
    const char* column;
    const char* target;
    const char* targetColumn;
    bool optional;
    // SQL condition on the referring table, or null to check all its rows.
    const char* where;
};

// Columns in one entry are unique only in combination. A table with two independent keys has two
// entries, as ARMATURE has for ID and NAME. Grouping treats NULLs as equal, so two rows with a
// NULL key count as duplicates.
const UniqueKey kUnique[] = {
    {"PARAMETER", "KEY"},
    {"MUSIC", "ID"},
    {"ANIMATION", "ID"},
    {"ANIMATION_FILE", "ANIMATION_ID, SEQ"},
    {"ARMATURE", "ID"},
    {"ARMATURE", "NAME"},
    {"ARMATURE_ACTION", "ID"},
    {"HPBAR", "ID"},
    {"BULLET", "ID"},
    {"BULLET_ATTR", "BULLET_ID, KEY"},
    {"BULLET_GRADE", "ID, GRADE, BULLET_ID"},
    {"AIRCRAFT", "ID"},
    {"AIRCRAFT_ATTR", "AIRCRAFT_ID, KEY"},
    {"WINGMAN", "ID, AIRCRAFT_ID"},
    {"TRACK", "ID"},
    {"TRACK_SEGMENT", "TRACK_ID, SEQ"},
    {"LEVEL", "ID"},
    {"LEVEL_ENEMY", "GROUP_ID, SEQ"},
    {"BOSS", "ID"},
    {"BOSS_HP_ACTION", "GROUP_ID, HP_THRESHOLD, SEQ"},
    {"BOSS_ACTION_GROUP", "GROUP_ID, SEQ"},
    {"REWARD", "ID"},
    {"REWARD_ATTR", "REWARD_ID, KEY"},
    {"REWARD_GROUP", "GROUP_ID, REWARD_ID"},
    {"REINFORCE", "ID"},
    {"REINFORCE", "KEY"},
    {"REINFORCE_GRADE", "REINFORCE_ID, GRADE"},
    {"ACHIEVEMENT", "ID"},
    {"GOODS", "ID"},
    {"GOODS", "GOODS"},
};

// The target column need not be unique: a GROUP_ID is satisfied by one row of that group.
// LEVEL_ENEMY.ENEMY_ID is listed twice because TYPE decides which table it points to; rows with a
// TYPE other than 1 or 2 are covered by neither entry.
const Reference kReferences[] = {
    {"ANIMATION_FILE", "ANIMATION_ID", "ANIMATION", "ID", false, nullptr},
    {"ARMATURE_ACTION", "ARMATURE_ID", "ARMATURE", "ID", false, nullptr},
    {"BULLET", "MUSIC_ID", "MUSIC", "ID", true, nullptr},
    {"BULLET", "STYLE_ANI_ID", "ANIMATION", "ID", true, nullptr},
    {"BULLET", "BLAST_ANI_ID", "ANIMATION", "ID", true, nullptr},
    {"BULLET", "FIRE_ANI_ID", "ANIMATION", "ID", true, nullptr},
    {"BULLET_ATTR", "BULLET_ID", "BULLET", "ID", false, nullptr},
    {"BULLET_CUSTOM", "BULLET_ID", "BULLET", "ID", false, nullptr},
    {"BULLET_GRADE", "BULLET_ID", "BULLET", "ID", false, nullptr},
    {"AIRCRAFT", "STYLE_ANI_ID", "ANIMATION", "ID", true, nullptr},
    {"AIRCRAFT", "BLAST_ANI_ID", "ANIMATION", "ID", true, nullptr},
    {"AIRCRAFT", "FIRE_ANI_ID", "ANIMATION", "ID", true, nullptr},
    {"AIRCRAFT", "BLAST_MUSIC_ID", "MUSIC", "ID", true, nullptr},
    {"AIRCRAFT", "HPBAR_ID", "HPBAR", "ID", true, nullptr},
    {"AIRCRAFT", "BULLET_GRADE_ID", "BULLET_GRADE", "ID", true, nullptr},
    {"AIRCRAFT", "BULLET_ID", "BULLET", "ID", true, nullptr},
    {"AIRCRAFT", "WINGMAN_ID", "WINGMAN", "ID", true, nullptr},
    {"AIRCRAFT_ATTR", "AIRCRAFT_ID", "AIRCRAFT", "ID", false, nullptr},
    {"WINGMAN", "AIRCRAFT_ID", "AIRCRAFT", "ID", false, nullptr},
    {"TRACK_SEGMENT", "TRACK_ID", "TRACK", "ID", false, nullptr},
    {"LEVEL", "MUSIC_ID", "MUSIC", "ID", true, nullptr},
    {"LEVEL", "BG_GROUP_ID", "LEVEL_BACKGROUND", "GROUP_ID", false, nullptr},
    {"LEVEL", "ENEMY_GROUP_ID", "LEVEL_ENEMY", "GROUP_ID", false, nullptr},
    {"LEVEL_ENEMY", "ENEMY_ID", "AIRCRAFT", "ID", true, "TYPE = 1"},
    {"LEVEL_ENEMY", "ENEMY_ID", "BOSS", "ID", false, "TYPE = 2"},
    {"LEVEL_ENEMY", "BULLET_ID", "BULLET", "ID", true, nullptr},
    {"LEVEL_ENEMY", "TRACK_ID", "TRACK", "ID", true, nullptr},
    {"LEVEL_ENEMY", "REWARD_GROUP_ID", "REWARD_GROUP", "GROUP_ID", true, nullptr},
    {"BOSS", "AIRCRAFT_ID", "AIRCRAFT", "ID", false, nullptr},
    {"BOSS", "MUSIC_ID", "MUSIC", "ID", true, nullptr},
    {"BOSS", "HP_ACTION_ID", "BOSS_HP_ACTION", "GROUP_ID", false, nullptr},
    {"BOSS", "ARMATURE_ID", "ARMATURE", "ID", false, nullptr},
    {"BOSS_HP_ACTION", "ACTION_GROUP_ID", "BOSS_ACTION_GROUP", "GROUP_ID", false, nullptr},
    {"BOSS_ACTION_GROUP", "ARMATURE_ACTION_ID", "ARMATURE_ACTION", "ID", false, nullptr},
    {"BOSS_ACTION_GROUP", "BULLET_GRADE_ID", "BULLET_GRADE", "ID", true, nullptr},
    {"REWARD", "STYLE_ANI_ID", "ANIMATION", "ID", true, nullptr},
    {"REWARD", "MUSIC_ID", "MUSIC", "ID", true, nullptr},
    {"REWARD_ATTR", "REWARD_ID", "REWARD", "ID", false, nullptr},
    {"REWARD_GROUP", "REWARD_ID", "REWARD", "ID", false, nullptr},
    {"REINFORCE_GRADE", "REINFORCE_ID", "REINFORCE", "ID", false, nullptr},
};

// Runs `sql` (built only from the constant tables above) and collects the first column of each
// row, with the remaining columns joined by ", ".
bool query(sqlite3* db, const std::string& sql, std::vector<std::string>& rows, std::string& error)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            if (c) row += ", ";
            // SQLite returns a null pointer for an SQL NULL, which must not be appended to a
            // string.
            row += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        rows.push_back(row);
    }
    // The message is fetched before the statement is finalized, because later calls on the
    // connection may replace it.
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

}  // namespace

std::vector<std::string> checkDatabase(sqlite3* db)
{
    std::set<std::string> problems;
    for (const UniqueKey& u : kUnique) {
        std::vector<std::string> rows;
        std::string error;
        // For ANIMATION_FILE this gives "select ANIMATION_ID, SEQ, count(*) from ANIMATION_FILE
        // group by ANIMATION_ID, SEQ having count(*) > 1".
        std::string sql = std::string("select ") + u.columns + ", count(*) from " + u.table + " group by " +
                          u.columns + " having count(*) > 1";
        if (!query(db, sql, rows, error)) {
            problems.insert(std::string("cannot check ") + u.table + " (" + u.columns + "): " + error);
            continue;
        }
        for (const std::string& r : rows) {
            // The count is the last column, so the last ", " separates it from the key even if the
            // key has several parts: "7, 2, 3" splits into key "7, 2" and 3 rows.
            std::string key = r.substr(0, r.rfind(", "));
            std::string times = r.substr(r.rfind(", ") + 2);
            problems.insert(std::string("duplicate ") + u.table + " (" + u.columns + ") = (" + key + "): " + times +
                            " rows");
        }
    }
    for (const Reference& ref : kReferences) {
        std::string col = std::string("t.") + ref.column;
        // Selects each value without a matching target row, once however many rows use it. NULL,
        // '' and 0 are excluded one by one because SQLite treats them as different values. For a
        // required reference they are not excluded: NULL equals nothing, so it is reported as "=
        // NULL". The optional parts end in "and", so the "not exists" test has to come last.
        std::string sql = "select distinct " + col + " from " + ref.table + " t where " +
                          (ref.where ? std::string("(") + ref.where + ") and " : std::string()) +
                          (ref.optional ? col + " is not null and " + col + " <> '' and " + col + " <> 0 and "
                                        : std::string()) +
                          "not exists (select 1 from " + ref.target + " u where u." + ref.targetColumn + " = " + col +
                          ") order by 1";
        std::vector<std::string> rows;
        std::string error;
        if (!query(db, sql, rows, error)) {
            problems.insert(std::string("cannot check ") + ref.table + "." + ref.column + ": " + error);
            continue;
        }
        for (const std::string& r : rows)
            problems.insert(std::string(ref.table) + "." + ref.column + " = " + r + " names no " + ref.target + "." +
                            ref.targetColumn + (ref.where ? std::string(" (rows where ") + ref.where + ")" : ""));
    }
    // The set has sorted the messages as text, so a value of 10 comes before 9.
    return {problems.begin(), problems.end()};
}

std::vector<std::string> checkDatabaseFile(const std::string& path)
{
    sqlite3* db = nullptr;
    // Read-only mode makes a missing file an error instead of creating an empty database. SQLite
    // reads the content later, so a file that is no database typically opens and then shows up as
    // "cannot check" entries.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed. It is null only when memory for it ran out, and closing null does nothing.
        std::string error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return {"cannot open " + path + ": " + error};
    }
    std::vector<std::string> problems = checkDatabase(db);
    sqlite3_close(db);
    return problems;
}

}  // namespace datacheck
