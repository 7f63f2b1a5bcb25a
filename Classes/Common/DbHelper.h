#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace DbConstants {
constexpr const char* DbFilePath = "cfg/vortex.db";
constexpr const char* ZipFilePath = "cfg/vortex.dat";
constexpr const char* FileName = "vortex.db";
constexpr const char* ZipFile = "vortex.dat";
}  // namespace DbConstants

enum EDbSort { SORT_ASC = 0, SORT_DESC = 1 };

// One result row: upper-case column name -> cell text ("" for NULL). An ordered map held in one
// block, sorted by name: a row is built once and read by name, and a node per cell was most of the
// cost of loading the configuration.
class DbRecord {
public:
    using value_type = std::pair<std::string, std::string>;
    using const_iterator = std::vector<value_type>::const_iterator;

    DbRecord() = default;
    DbRecord(std::initializer_list<value_type> cells);

    const_iterator begin() const { return cells_.begin(); }
    const_iterator end() const { return cells_.end(); }
    std::size_t size() const { return cells_.size(); }
    bool empty() const { return cells_.empty(); }

    const_iterator find(const char* name) const;
    const_iterator find(const std::string& name) const { return find(name.c_str()); }
    std::size_t count(const std::string& name) const { return find(name) == end() ? 0 : 1; }
    // Throws std::out_of_range for a missing name, as a map's at() does.
    const std::string& at(const std::string& name) const;
    // Inserts unless the name is there already (the first one wins); true when inserted.
    bool emplace(std::string name, std::string value);
    std::string& operator[](const std::string& name);

    void reserve(std::size_t n) { cells_.reserve(n); }

    bool operator==(const DbRecord& other) const { return cells_ == other.cells_; }
    bool operator!=(const DbRecord& other) const { return !(*this == other); }

private:
    std::vector<value_type>::iterator lowerBound(const char* name);
    std::vector<value_type> cells_;
};
// A query's rows, owned by the caller and released with DbHelper::freeResultSet.
using DbResultSet = std::vector<DbRecord*>;
// Conditions and orderings of the general select, walked in column-name order.
using DbKeyMap = std::map<std::string, std::string>;

// The only code that touches the configuration database: copies it out of the assets into the
// writable directory, runs select statements and hands back every row as text.
class DbHelper {
public:
    static DbHelper* getInstance();
    virtual ~DbHelper();

    int open();
    int close();

    // Number of rows appended to `rows` (rows may be null); -1 on an SQL error.
    int getRecordBySql(const char* sql, DbResultSet* rows);

    int getRecordByKey(const char* table, DbResultSet* rows, const char* keyColumn, const char* keyValue,
                       const char* orderColumn = nullptr, int sort = SORT_ASC);
    int getRecordByKey(const char* table, DbResultSet* rows, const char* keyColumn, int keyValue,
                       const char* orderColumn = nullptr, int sort = SORT_ASC);
    int getRecordById(const char* table, DbResultSet* rows, int id, const char* orderColumn = nullptr,
                      int sort = SORT_ASC);
    int getRecord(const char* table, DbResultSet* rows, const DbKeyMap* whereMap = nullptr,
                  const DbKeyMap* orderMap = nullptr);

    std::string getValueByKey(const char* table, const char* column, const char* keyColumn, const char* keyValue,
                              const std::string& def);
    std::string getValueByKey(const char* table, const char* column, const char* keyColumn, int keyValue,
                              const std::string& def);
    int getValueByKeyToInt(const char* table, const char* column, const char* keyColumn, const char* keyValue,
                           int def);
    int getValueByKeyToInt(const char* table, const char* column, const char* keyColumn, int keyValue, int def);
    float getValueByKeyToFloat(const char* table, const char* column, const char* keyColumn, const char* keyValue,
                               float def);
    float getValueByKeyToFloat(const char* table, const char* column, const char* keyColumn, int keyValue,
                               float def);

    static void freeResultSet(DbResultSet* rows);

    // The statement texts, exposed so that their exact form can be checked.
    static std::string buildKeySql(const char* table, const char* keyColumn, const char* keyValue,
                                   const char* orderColumn, int sort);
    static std::string buildSelectSql(const char* table, const DbKeyMap* whereMap, const DbKeyMap* orderMap);

    bool isOpen() const { return db_ != nullptr; }

    // Sees every statement run, before it runs (diagnostics and tests). Null removes it.
    using StatementObserver = void (*)(const char* sql);
    static void setStatementObserver(StatementObserver observer);

protected:
    DbHelper() = default;

private:
    sqlite3* db_ = nullptr;
};

// True unless the writable directory's "aircraft.key" holds exactly "0": selects the packed database
// and the enciphered save file. Computed on first use and cached.
bool getEncryptFlag();
// Forgets the cached flag, so that the next call reads the marker file again (a new writable directory).
void resetEncryptFlag();
