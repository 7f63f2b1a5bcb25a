/*
 * Copies the configuration database into the writable directory, opens the copy with SQLite and
 * answers selects with rows of text. Lookups by key, by map or for a single value build their
 * statement with buildKeySql or buildSelectSql, and getRecordBySql runs it. open must succeed
 * first: until then queries return -1 and single-value lookups fall back to their default. Rows
 * are heap objects that the caller must free, except in getValueByKey, which frees its own. The
 * statement observer and the cached encrypt flag are atomics shared by the whole process.
 */
#include "Common/DbHelper.h"

#include "Common/Utils.h"
#include "platform/FileUtils.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <cstdio>
#include <cstring>

namespace {

// Statements are built in a 1024-byte buffer; longer ones are cut, as they always have been.
constexpr size_t kMaxStatement = 1023;

// Table and column names are written into statements as they are, so only plain identifiers pass.
bool isIdentifier(const char* name)
{
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p) {
        char c = *p;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// ASCII case is ignored, so "Desc" passes, and the builder then writes the caller's own spelling.
bool isDirection(const std::string& dir)
{
    std::string up;
    for (char c : dir) up += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return up == "ASC" || up == "DESC";
}

// A value between single quotes, with its own quotes doubled.
std::string quoted(const char* value)
{
    // Only the inner text is returned, so it's becomes it''s; the statement builders add the
    // surrounding quotes.
    std::string out;
    for (const char* p = value; *p; ++p) {
        out += *p;
        if (*p == '\'') out += '\'';
    }
    return out;
}

// Used both on result columns and on the column asked for in getValueByKey, which makes that
// lookup ignore ASCII case. DbRecord::find compares exactly, so direct callers must pass
// upper-case names.
std::string upperCase(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) out += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
    return out;
}

std::string cut(std::string sql)
{
    if (sql.size() > kMaxStatement) sql.resize(kMaxStatement);
    return sql;
}

bool given(const char* text) { return text && *text; }

std::string writablePath(const char* name) { return engine::FileUtils::getInstance()->getWritablePath() + name; }

std::atomic<DbHelper::StatementObserver> g_observer{nullptr};

std::atomic<bool> g_encryptComputed{false};
std::atomic<bool> g_encryptFlag{true};

}  // namespace

DbRecord::DbRecord(std::initializer_list<value_type> cells)
{
    // Going through emplace lets the list be unsorted or hold duplicates: B=1, A=2, B=3 ends as
    // A=2, B=1.
    cells_.reserve(cells.size());
    for (const value_type& cell : cells) emplace(cell.first, cell.second);
}

std::vector<DbRecord::value_type>::iterator DbRecord::lowerBound(const char* name)
{
    // strcmp orders by unsigned bytes, as std::string comparison does, so this search agrees with
    // the order emplace maintains.
    return std::lower_bound(cells_.begin(), cells_.end(), name,
                            [](const value_type& cell, const char* key) { return std::strcmp(cell.first.c_str(), key) < 0; });
}

DbRecord::const_iterator DbRecord::find(const char* name) const
{
    // The cast only lets find share the non-const search, which changes nothing.
    auto it = const_cast<DbRecord*>(this)->lowerBound(name);
    return it != cells_.end() && std::strcmp(it->first.c_str(), name) == 0 ? const_iterator(it) : end();
}

const std::string& DbRecord::at(const std::string& name) const
{
    auto it = find(name);
    if (it == end()) throw std::out_of_range("DbRecord: no column " + name);
    return it->second;
}

bool DbRecord::emplace(std::string name, std::string value)
{
    // Rows are built in name order, so the common case appends.
    if (cells_.empty() || cells_.back().first.compare(name) < 0) {
        cells_.emplace_back(std::move(name), std::move(value));
        return true;
    }
    auto it = lowerBound(name.c_str());
    if (it != cells_.end() && it->first == name) return false;
    // Inserting at the lower bound keeps the name order that the binary search depends on.
    cells_.emplace(it, std::move(name), std::move(value));
    return true;
}

std::string& DbRecord::operator[](const std::string& name)
{
    auto it = lowerBound(name.c_str());
    // A missing name is inserted with empty text, so even a read through this operator can grow
    // the record. The returned reference lasts only until the next insertion, which may move the
    // cells.
    if (it == cells_.end() || it->first != name) it = cells_.emplace(it, name, std::string());
    return it->second;
}

DbHelper* DbHelper::getInstance()
{
    // The instance is made on first use and is not destroyed at exit, so call close to release the
    // connection and delete the working copies.
    static DbHelper* instance = new DbHelper();
    return instance;
}

DbHelper::~DbHelper()
{
    if (db_) sqlite3_close(db_);
}

int DbHelper::open()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string workingPath = writablePath(DbConstants::FileName);

    if (getEncryptFlag()) {
        std::vector<unsigned char> packed = files->getDataFromFile(DbConstants::ZipFilePath);
        if (packed.empty()) {
            GAME_ERROR("Configuration database %s is missing or empty", DbConstants::ZipFilePath);
            return 0;
        }
        // The archive reader takes a path, so the packed bytes are written out first. The
        // extracted database becomes a second file because sqlite3_open also needs a path.
        std::string zipCopy = writablePath(DbConstants::ZipFile);
        if (!files->writeScratchFile(packed, zipCopy)) {
            GAME_ERROR("Configuration database could not be copied to %s", zipCopy.c_str());
            return 0;
        }
        std::vector<unsigned char> db = files->getFileDataFromZip(zipCopy, DbConstants::FileName);
        if (db.empty()) {
            GAME_ERROR("Configuration archive %s holds no readable %s", DbConstants::ZipFilePath, DbConstants::FileName);
            return 0;
        }
        if (!files->writeScratchFile(db, workingPath)) {
            GAME_ERROR("Configuration database could not be copied to %s", workingPath.c_str());
            return 0;
        }
    } else {
        std::vector<unsigned char> db = files->getDataFromFile(DbConstants::DbFilePath);
        if (db.empty()) {
            GAME_ERROR("Configuration database %s is missing or empty", DbConstants::DbFilePath);
            return 0;
        }
        if (!files->writeScratchFile(db, workingPath)) {
            GAME_ERROR("Configuration database could not be copied to %s", workingPath.c_str());
            return 0;
        }
    }

    // The old connection is dropped only once the new copy is written. If that copy then fails to
    // open or read, db_ stays null and isOpen reports false.
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open(workingPath.c_str(), &db);
    if (rc == SQLITE_OK) {
        // sqlite3_open accepts any file; reading the schema is what tells a database from garbage.
        char* error = nullptr;
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            GAME_ERROR("Configuration database is not readable: %s", error ? error : sqlite3_errmsg(db));
            sqlite3_free(error);
            sqlite3_close(db);
            return 0;
        }
    } else {
        GAME_ERROR("Configuration database cannot be opened: %s", db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite can hand back a handle even when opening fails, and it still has to be closed;
        // closing a null handle does nothing.
        sqlite3_close(db);
        return 0;
    }
    db_ = db;
    return 1;
}

int DbHelper::close()
{
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    // The files go after the handle is closed, and also when no connection was open. The next open
    // writes fresh copies from the assets.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->removeFile(writablePath(DbConstants::FileName));
    files->removeFile(writablePath(DbConstants::ZipFile));
    return 1;
}

int DbHelper::getRecordBySql(const char* sql, DbResultSet* rows)
{
    if (!db_ || !sql) {
        GAME_LOG("sqlite open error: %s", db_ ? "no statement" : "database is not open");
        return -1;
    }
    // The pointer is loaded once, so another thread removing the observer between the test and the
    // call cannot make this a call through null.
    if (StatementObserver observer = g_observer.load()) observer(sql);
    char** table = nullptr;
    int rowCount = 0;
    int columnCount = 0;
    char* error = nullptr;
    // SQLite returns one flat array whose first columnCount entries are the column names, with the
    // cells following row by row. It must be released with sqlite3_free_table, which is why the
    // cells are copied into records below.
    int rc = sqlite3_get_table(db_, sql, &table, &rowCount, &columnCount, &error);
    if (rc != SQLITE_OK) {
        GAME_LOG("sqlite open error: %s", sqlite3_errmsg(db_));
        sqlite3_free(error);
        sqlite3_free_table(table);
        return -1;
    }
    if (rows && rowCount > 0) {
        // The columns in name order, once per statement; of two equal names the first wins.
        std::vector<std::string> names;
        names.reserve(static_cast<size_t>(columnCount));
        for (int c = 0; c < columnCount; ++c) names.push_back(upperCase(table[c] ? table[c] : ""));
        std::vector<int> order(static_cast<size_t>(columnCount));
        for (int c = 0; c < columnCount; ++c) order[static_cast<size_t>(c)] = c;
        // Stability keeps equal names in their select order, so unique drops the later ones.
        // Columns id, name, ID sort to indexes 0, 2, 1 and are reduced to 0, 1.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return names[static_cast<size_t>(a)] < names[static_cast<size_t>(b)];
        });
        order.erase(std::unique(order.begin(), order.end(),
                                [&](int a, int b) { return names[static_cast<size_t>(a)] == names[static_cast<size_t>(b)]; }),
                    order.end());
        // New rows go after whatever the caller's set already holds; they do not replace it.
        rows->reserve(rows->size() + static_cast<size_t>(rowCount));
        for (int r = 1; r <= rowCount; ++r) {
            DbRecord* record = new DbRecord();
            record->reserve(order.size());
            for (int c : order) {
                // Rows count from 1 because the names fill row 0: with 3 columns, row 2, column 1
                // is entry 7.
                const char* cell = table[r * columnCount + c];
                record->emplace(names[static_cast<size_t>(c)], cell ? cell : "");
            }
            rows->push_back(record);
        }
    }
    sqlite3_free_table(table);
    return rowCount;
}

std::string DbHelper::buildKeySql(const char* table, const char* keyColumn, const char* keyValue,
                                  const char* orderColumn, int sort)
{
    // An empty string means the statement was refused, and getRecordByKey turns it into -1.
    if (!isIdentifier(table)) return "";
    // The condition that is always true lets whatever follows begin with "and". Key id with value
    // 7 adds: and id = '7'.
    std::string sql = "select * from " + std::string(table) + " where 1 = 1 ";
    // A null or empty key column or value drops the condition, so the select covers the whole
    // table instead of failing.
    if (given(keyColumn) && given(keyValue)) {
        if (!isIdentifier(keyColumn)) return "";
        sql += " and " + std::string(keyColumn) + " = '" + quoted(keyValue) + "' ";
    }
    // A sort value other than the two constants leaves the rows unordered without an error.
    if (given(orderColumn) && (sort == SORT_ASC || sort == SORT_DESC)) {
        if (!isIdentifier(orderColumn)) return "";
        sql += " order by " + std::string(orderColumn) + (sort == SORT_ASC ? " asc " : " desc ");
    }
    return cut(sql);
}

std::string DbHelper::buildSelectSql(const char* table, const DbKeyMap* whereMap, const DbKeyMap* orderMap)
{
    if (!isIdentifier(table)) return "";
    std::string sql = "select * from " + std::string(table) + " where 1 = 1 ";
    if (whereMap) {
        for (const auto& [column, value] : *whereMap) {
            if (!isIdentifier(column.c_str())) return "";
            sql += " and " + column + " = '" + quoted(value.c_str()) + "' ";
        }
    }
    if (orderMap && !orderMap->empty()) {
        sql += " order by 1 ";
        for (const auto& [column, direction] : *orderMap) {
            // Column and direction go into the text unquoted, so each must pass its check; one bad
            // entry refuses the whole statement.
            if (!isIdentifier(column.c_str()) || !isDirection(direction)) return "";
            sql += " , " + column + " " + direction + " ";
        }
    }
    return cut(sql);
}

int DbHelper::getRecordByKey(const char* table, DbResultSet* rows, const char* keyColumn, const char* keyValue,
                             const char* orderColumn, int sort)
{
    std::string sql = buildKeySql(table, keyColumn, keyValue, orderColumn, sort);
    if (sql.empty()) {
        GAME_ERROR("Refused a query on %s: table or column name is not an identifier", table ? table : "null");
        return -1;
    }
    return getRecordBySql(sql.c_str(), rows);
}

int DbHelper::getRecordByKey(const char* table, DbResultSet* rows, const char* keyColumn, int keyValue,
                             const char* orderColumn, int sort)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
    // enough. The number ends up quoted in the statement, and SQLite's column affinity converts it
    // when the column is numeric.
    char value[16];
    std::snprintf(value, sizeof value, "%d", keyValue);
    return getRecordByKey(table, rows, keyColumn, value, orderColumn, sort);
}

int DbHelper::getRecordById(const char* table, DbResultSet* rows, int id, const char* orderColumn, int sort)
{
    return getRecordByKey(table, rows, "id", id, orderColumn, sort);
}

int DbHelper::getRecord(const char* table, DbResultSet* rows, const DbKeyMap* whereMap, const DbKeyMap* orderMap)
{
    std::string sql = buildSelectSql(table, whereMap, orderMap);
    if (sql.empty()) {
        GAME_ERROR("Refused a query on %s: a name is not an identifier or a direction is not asc/desc",
                   table ? table : "null");
        return -1;
    }
    return getRecordBySql(sql.c_str(), rows);
}

std::string DbHelper::getValueByKey(const char* table, const char* column, const char* keyColumn,
                                    const char* keyValue, const std::string& def)
{
    DbResultSet rows;
    std::string result = def;
    // The first row decides when several match. The default survives a failed query, no rows or an
    // unknown column, but a NULL cell was stored as empty text and replaces it.
    if (getRecordByKey(table, &rows, keyColumn, keyValue, nullptr, SORT_ASC) > 0 && column) {
        auto it = rows.front()->find(upperCase(column));
        if (it != rows.front()->end()) result = it->second;
    }
    for (DbRecord* row : rows) delete row;
    return result;
}

std::string DbHelper::getValueByKey(const char* table, const char* column, const char* keyColumn, int keyValue,
                                    const std::string& def)
{
    char value[16];
    std::snprintf(value, sizeof value, "%d", keyValue);
    return getValueByKey(table, column, keyColumn, value, def);
}

int DbHelper::getValueByKeyToInt(const char* table, const char* column, const char* keyColumn,
                                 const char* keyValue, int def)
{
    // The default travels as text, so it comes back through the same str2int conversion as a
    // stored cell.
    char text[16];
    std::snprintf(text, sizeof text, "%d", def);
    return str2int(getValueByKey(table, column, keyColumn, keyValue, text));
}

int DbHelper::getValueByKeyToInt(const char* table, const char* column, const char* keyColumn, int keyValue, int def)
{
    char value[16];
    std::snprintf(value, sizeof value, "%d", keyValue);
    return getValueByKeyToInt(table, column, keyColumn, value, def);
}

float DbHelper::getValueByKeyToFloat(const char* table, const char* column, const char* keyColumn,
                                     const char* keyValue, float def)
{
    // %f keeps six decimals, so a default of 0.1234567 is passed on as 0.123457.
    char text[22];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(def));
    return str2float(getValueByKey(table, column, keyColumn, keyValue, text));
}

float DbHelper::getValueByKeyToFloat(const char* table, const char* column, const char* keyColumn, int keyValue,
                                     float def)
{
    char value[16];
    std::snprintf(value, sizeof value, "%d", keyValue);
    return getValueByKeyToFloat(table, column, keyColumn, value, def);
}

void DbHelper::setStatementObserver(StatementObserver observer) { g_observer.store(observer); }

void DbHelper::freeResultSet(DbResultSet* rows)
{
    if (!rows) return;
    // Deletes the rows and then the vector itself, so the set must come from new. A set on the
    // stack has to delete its rows on its own, as getValueByKey does.
    for (DbRecord* row : *rows) delete row;
    delete rows;
}

bool getEncryptFlag()
{
    if (g_encryptComputed.load(std::memory_order_acquire)) return g_encryptFlag.load(std::memory_order_relaxed);
    std::string marker = engine::FileUtils::getInstance()->getStringFromFile(writablePath("aircraft.key"));
    // The value is stored before the mark is released, so a thread that sees the mark also sees
    // the value. Threads arriving together may each read the marker file.
    g_encryptFlag.store(marker != "0", std::memory_order_relaxed);
    g_encryptComputed.store(true, std::memory_order_release);
    return g_encryptFlag.load(std::memory_order_relaxed);
}

// Only the mark is cleared. A database that is already open keeps its source until open runs
// again.
void resetEncryptFlag() { g_encryptComputed.store(false, std::memory_order_release); }
