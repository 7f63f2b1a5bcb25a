// The configuration database: SQL sources run into a fresh SQLite file, plus its zipped copy.
#pragma once

#include "Common.h"

#include <vector>

namespace assetgen {

// Runs every file's statements in order into a new database at `dbFile` (which must not exist).
// A failing statement throws Error naming its file and line.
void buildDatabase(const std::vector<fs::path>& sqlFiles, const fs::path& dbFile);

// Writes a zip at `zipFile` holding exactly one member, `memberName`, with `bytes`. The member's
// time stamp is fixed so equal bytes give an equal archive.
void writeSingleFileZip(const fs::path& zipFile, const std::string& memberName, const std::string& bytes);

}  // namespace assetgen
