// analytics FILE: what an analytics file (one JSON event a line, docs/analytics.md) says, in tables a
// person reads: events by name, each level's starts, wins and losses, the "event" reports by id and
// label, and the items bought, used and given.

#include "Tool.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Rows kept in the order their keys first appear, which is the order the player met them.
template <typename Row>
class Table {
public:
    // Finds the row for a key, or appends a zeroed one. The reference points into the vector, so
    // it is good only until the next new key is added, which may move the rows.
    Row& operator[](const std::string& key)
    {
        auto it = index_.find(key);
        if (it != index_.end()) return rows_[it->second].second;
        index_.emplace(key, rows_.size());
        rows_.emplace_back(key, Row{});
        return rows_.back().second;
    }
    const std::vector<std::pair<std::string, Row>>& rows() const { return rows_; }
    bool empty() const { return rows_.empty(); }

private:
    // Key to position in rows_. Rows are never removed or reordered, so a stored position stays
    // right.
    std::map<std::string, size_t> index_;
    std::vector<std::pair<std::string, Row>> rows_;
};

struct LevelRow {
    int started = 0, finished = 0, failed = 0;
};

// Totals for one item: how many events named it, and the sums of their amounts and prices.
struct ItemRow {
    int reports = 0;
    long long amount = 0;
    double price = 0;
};

// Everything gathered from one file. add() and the line loop in runAnalytics fill it, and print()
// only reads it.
struct Summary {
    long long events = 0;
    Table<int> byName;
    Table<LevelRow> levels;
    Table<int> custom;  // "id = label"
    Table<ItemRow> bought, used, given;
    Table<int> coinBonuses;  // by source
    double coins = 0;
    // False until an event with a usable time has been seen; firstTime and lastTime mean nothing
    // before that.
    bool timed = false;
    int64_t firstTime = 0, lastTime = 0;
    std::vector<size_t> skipped;  // line numbers
};

// A member that is absent or not a string gives `missing`, so an odd event still lands in a row
// instead of stopping the run.
std::string text(const rapidjson::Value& event, const char* key, const char* missing = "")
{
    auto it = event.FindMember(key);
    return it != event.MemberEnd() && it->value.IsString() ? it->value.GetString() : missing;
}

// An absent or non-numeric member counts as 0, which leaves the sums unchanged.
double number(const rapidjson::Value& event, const char* key)
{
    auto it = event.FindMember(key);
    return it != event.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0;
}

void addItem(Table<ItemRow>& table, const rapidjson::Value& event)
{
    ItemRow& row = table[text(event, "item", "(no item)")];
    ++row.reports;
    // Amounts are cut to whole numbers toward zero, so 2.9 adds 2, while prices keep their
    // fraction.
    row.amount += static_cast<long long>(number(event, "amount"));
    row.price += number(event, "price");
}

void add(Summary& s, const rapidjson::Value& event)
{
    // The caller has already checked that "event" is there and is a string; nothing is checked
    // again here.
    std::string name = event["event"].GetString();
    ++s.events;
    ++s.byName[name];
    auto time = event.FindMember("time");
    if (time != event.MemberEnd() && time->value.IsInt64()) {
        int64_t t = time->value.GetInt64();
        // The first timed event sets both ends, and later ones widen the range, so the lines need
        // not be in time order.
        s.firstTime = s.timed ? std::min(s.firstTime, t) : t;
        s.lastTime = s.timed ? std::max(s.lastTime, t) : t;
        s.timed = true;
    }
    const std::string level = text(event, "level", "(no name)");
    // The order of the tests matters for "bonus": one with an "item" member is counted as an item
    // given, and only the others reach the coin branch at the end. Names not listed here still
    // count in byName.
    if (name == "startLevel") ++s.levels[level].started;
    else if (name == "finishLevel") ++s.levels[level].finished;
    else if (name == "failLevel") ++s.levels[level].failed;
    else if (name == "event") ++s.custom[text(event, "id") + " = " + text(event, "label")];
    else if (name == "buy") addItem(s.bought, event);
    else if (name == "use") addItem(s.used, event);
    else if (name == "bonus" && event.HasMember("item")) addItem(s.given, event);
    else if (name == "bonus") {
        s.coins += number(event, "coin");
        ++s.coinBonuses["source " + std::to_string(static_cast<long long>(number(event, "source")))];
    }
}

// Columns line up by characters, not bytes: level names may be any UTF-8 text.
size_t displayWidth(const std::string& s)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. "é" is the bytes C3 A9,
    // and only C3 counts, so its width is 1.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xc0) != 0x80) ++n;
    return n;
}

template <typename Row>
size_t keyWidth(const Table<Row>& table, const char* heading)
{
    // Keys are printed with an indent of two, the heading with none, and two blanks follow the
    // wider one. With the heading "Levels" (6) and a longest key of 8 characters, the width is
    // max(6, 8 + 2) + 2 = 12.
    size_t width = displayWidth(heading);
    for (const auto& row : table.rows()) width = std::max(width, displayWidth(row.first) + 2);
    return width + 2;
}

void printKey(const std::string& key, size_t width)
{
    // printf pads strings by bytes, so the padding is worked out from the character count and
    // printed as an empty string of that width. At width 12 a key of 8 characters gets 12 - 2 - 8
    // = 2 blanks.
    std::printf("  %s%*s", key.c_str(), static_cast<int>(width - 2 - displayWidth(key)), "");
}

void printHeading(const char* heading, size_t width, const char* columns)
{
    std::printf("%s%*s%s\n", heading, static_cast<int>(width - displayWidth(heading)), "", columns);
}

std::string utc(int64_t millis)
{
    // The time is in milliseconds and the fraction is dropped: 1500 prints as 1970-01-01 00:00:01.
    // A time that gmtime_r cannot convert prints as "?".
    std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm tm{};
    if (!gmtime_r(&seconds, &tm)) return "?";
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

void printCounts(const char* heading, const Table<int>& table)
{
    // An empty table prints nothing at all, not even its heading.
    if (table.empty()) return;
    size_t width = keyWidth(table, heading);
    printHeading(heading, width, " count");
    for (const auto& row : table.rows()) {
        printKey(row.first, width);
        std::printf("%6d\n", row.second);
    }
    std::printf("\n");
}

void printItems(const char* heading, const Table<ItemRow>& table)
{
    if (table.empty()) return;
    size_t width = keyWidth(table, heading);
    printHeading(heading, width, " count  amount       price");
    for (const auto& row : table.rows()) {
        printKey(row.first, width);
        std::printf("%6d  %6lld  %10.10g\n", row.second.reports, row.second.amount, row.second.price);
    }
    std::printf("\n");
}

void print(const std::string& file, const Summary& s)
{
    std::printf("%s: %lld events", file.c_str(), s.events);
    if (s.timed) std::printf(", %s to %s UTC", utc(s.firstTime).c_str(), utc(s.lastTime).c_str());
    std::printf("\n");
    if (!s.skipped.empty()) std::printf("%zu lines skipped: not analytics events\n", s.skipped.size());
    std::printf("\n");

    printCounts("Events by name", s.byName);
    if (!s.levels.empty()) {
        const char* heading = "Levels";
        size_t width = keyWidth(s.levels, heading);
        printHeading(heading, width, " started  finished  failed");
        for (const auto& row : s.levels.rows()) {
            printKey(row.first, width);
            std::printf("%8d  %8d  %6d\n", row.second.started, row.second.finished, row.second.failed);
        }
        std::printf("\n");
    }
    printCounts("Events by id and label", s.custom);
    printItems("Bought", s.bought);
    printItems("Used", s.used);
    printItems("Given as bonus", s.given);
    // The test is on the table, not on the sum, so bonuses adding up to 0 coins are still shown.
    if (!s.coinBonuses.empty()) {
        std::printf("Coins given as bonus: %.10g\n", s.coins);
        printCounts("Coin bonuses by source", s.coinBonuses);
    }
}

}  // namespace

int runAnalytics(const ToolOptions& options)
{
    // The file name is taken without a check, so the caller must have made sure there is at least
    // one argument.
    const std::string& file = options.args[0];
    std::vector<unsigned char> content;
    if (!readWholeFile(file, content)) {
        std::fprintf(stderr, "vortex-tool: cannot read %s\n", file.c_str());
        return 1;
    }
    Summary summary;
    size_t lineNumber = 0;
    auto begin = content.begin();
    while (begin != content.end()) {
        auto end = std::find(begin, content.end(), '\n');
        std::string line(begin, end);
        // Steps over the newline, or stops at the end when the last line has none. "a\nb" gives
        // the lines "a" and "b".
        begin = end == content.end() ? end : end + 1;
        // Counted before blank lines are passed over, so the reported number matches the one an
        // editor shows.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        rapidjson::Document event;
        // The iterative parser does not recurse, so deeply nested input cannot use up the call
        // stack.
        event.Parse<rapidjson::kParseIterativeFlag>(line.c_str(), line.size());
        bool isEvent =
            !event.HasParseError() && event.IsObject() && event.HasMember("event") && event["event"].IsString();
        if (isEvent) {
            add(summary, event);
        } else {
            // A line cut short by a crash, or not ours: say where, count the rest.
            summary.skipped.push_back(lineNumber);
        }
    }
    // Limits the messages for a file that is mostly something else: with 13 skipped lines, ten are
    // named and the last message says 3 more.
    const size_t kShown = 10;
    const char* name = file.c_str();
    for (size_t i = 0; i < summary.skipped.size() && i < kShown; ++i)
        std::fprintf(stderr, "vortex-tool: %s:%zu: not an analytics event, skipped\n", name, summary.skipped[i]);
    if (summary.skipped.size() > kShown)
        std::fprintf(stderr, "vortex-tool: %s: %zu more lines skipped\n", name, summary.skipped.size() - kShown);
    print(file, summary);
    // Skipped lines do not change the exit code; only an unreadable file does.
    return 0;
}
