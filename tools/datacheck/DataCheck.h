#pragma once

#include <string>
#include <vector>

struct sqlite3;

// Consistency checks of the configuration database beyond what the game's loader enforces: every
// id and every (group, seq)-style key is unique, and every reference names a row that exists.
// The game keeps the first of two rows with one id, so a duplicate silently hides the second.
namespace datacheck {

// One line per problem, sorted; empty when the data is consistent.
std::vector<std::string> checkDatabase(sqlite3* db);
// Opens `path` read-only and checks it; a database that cannot be opened is one problem.
std::vector<std::string> checkDatabaseFile(const std::string& path);

}  // namespace datacheck
