/*
 * Runs SQL source text into a SQLite file one statement at a time, and separately packs bytes into
 * a one-member zip. buildDatabase finds the start of a statement, prepares it, steps it to the end
 * and finalizes it, then moves on to the tail SQLite reports. One connection serves all the files,
 * so later files see the tables of earlier ones. Failures are thrown as Error.
 */
#include "Database.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sqlite3.h>
#include <zip.h>

namespace assetgen {

namespace {

// Skips blanks and SQL comments so a failing statement is reported at its own first line.
const char* statementStart(const char* p)
{
    for (;;) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            // An unclosed block comment swallows the rest of the text, which ends the caller's
            // loop.
            p = end ? end + 2 : p + std::strlen(p);
        } else {
            return p;
        }
    }
}

std::string excerpt(const char* p)
{
    std::string s;
    for (; *p && *p != '\n' && s.size() < 70; ++p)
        s += *p;
    return s;
}

struct Db {
    sqlite3* handle = nullptr;
    // Closes the handle when an Error unwinds; closing a null handle does nothing.
    ~Db() { sqlite3_close(handle); }
};

}  // namespace

void buildDatabase(const std::vector<fs::path>& sqlFiles, const fs::path& dbFile)
{
    Db db;
    if (sqlite3_open_v2(dbFile.c_str(), &db.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw Error(dbFile.string(), std::string("cannot create database: ") + sqlite3_errmsg(db.handle));
    // A build step, not a live database: no need to survive a crash half-way.
    sqlite3_exec(db.handle, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);

    for (const fs::path& file : sqlFiles) {
        const std::string sql = readFile(file);
        // SQLite reads the text as a C string, so a NUL would silently drop everything after it.
        if (sql.find('\0') != std::string::npos)
            throw Error(file.string(), "contains a NUL byte");
        const char* begin = sql.c_str();
        const char* p = begin;
        while (*(p = statementStart(p))) {
            const long line = 1 + std::count(begin, p, '\n');
            sqlite3_stmt* stmt = nullptr;
            const char* tail = nullptr;
            if (sqlite3_prepare_v2(db.handle, p, -1, &stmt, &tail) != SQLITE_OK)
                throw Error(file.string(), "line " + std::to_string(line) + ": " + sqlite3_errmsg(db.handle) +
                                               " in \"" + excerpt(p) + "\"");
            if (stmt) {
                int rc;
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                }
                // Copied before finalize, because later calls on the handle may replace the
                // message.
                const std::string msg = sqlite3_errmsg(db.handle);
                sqlite3_finalize(stmt);
                if (rc != SQLITE_DONE)
                    throw Error(file.string(), "line " + std::to_string(line) + ": " + msg + " in \"" + excerpt(p) + "\"");
            }
            if (!tail || tail == p)
                break;
            p = tail;
        }
    }
    // Autocommit is off only inside an open transaction, which closing would roll back. With no
    // files nothing can have opened one, so back() has an element here.
    if (!sqlite3_get_autocommit(db.handle))
        throw Error(sqlFiles.back().string(), "a transaction is left open at the end of the SQL sources");
    if (sqlite3_close(db.handle) != SQLITE_OK)
        throw Error(dbFile.string(), std::string("cannot close database: ") + sqlite3_errmsg(db.handle));
    // Keeps the destructor from closing the handle twice.
    db.handle = nullptr;
}

void writeSingleFileZip(const fs::path& zipFile, const std::string& memberName, const std::string& bytes)
{
    int err = 0;
    zip_t* za = zip_open(zipFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const std::string msg = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw Error(zipFile.string(), "cannot create zip: " + msg);
    }
    // Always throws. The message is copied first, because zip_discard frees the archive that holds
    // it.
    auto fail = [&](const std::string& what) {
        const std::string msg = what + ": " + zip_strerror(za);
        zip_discard(za);
        throw Error(zipFile.string(), msg);
    };
    // The final 0 leaves ownership with the caller, and the data is read only in zip_close, so
    // `bytes` must stay alive until then.
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    if (!src)
        fail("cannot add member");
    const zip_int64_t index = zip_file_add(za, memberName.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // The archive takes over the source only when the add succeeds, so here it must be freed
        // by hand.
        zip_source_free(src);
        fail("cannot add member");
    }
    // 2000-01-01 00:00 UTC: a fixed stamp keeps the archive reproducible.
    if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_mtime(za, zip_uint64_t(index), time_t(946684800), 0) != 0)
        fail("cannot set member attributes");
    if (zip_close(za) != 0)
        fail("cannot write zip");
}

}  // namespace assetgen
