/*
 * Records a run as lines of JSON and reads them back for replay. A recording is one header line,
 * then input lines in frame order, then an end line with the frame count and a digest. Recorder
 * writes the lines that headerLine, eventLine and endLine build; load and parse check them and
 * fill a Recording; Player feeds events to the InputFeed as their frames come due. The digests of
 * the database and of the starting files give a short text for comparing two setups. The keys
 * written and the keys parsed must stay in step.
 */
#include "Replay.h"

#include <rapidjson/document.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Digest.h"

namespace Replay {

namespace {

// startingFiles collects these by name and parseHeader accepts no others, so a name added here is
// both recorded and allowed back in.
const char* const kDataFiles[] = {"aircraft.key", "pelkor.bin", "pelkor.json"};

// One table serves both directions, so a name written by eventLine is read back by parseEvent;
// renaming an entry makes existing recordings that use it unreadable.
const struct {
    engine::GamepadButton button;
    const char* name;
} kButtons[] = {
    {engine::GamepadButton::A, "a"},          {engine::GamepadButton::B, "b"},
    {engine::GamepadButton::X, "x"},          {engine::GamepadButton::Y, "y"},
    {engine::GamepadButton::Back, "back"},    {engine::GamepadButton::Start, "start"},
    {engine::GamepadButton::DpadUp, "up"},    {engine::GamepadButton::DpadDown, "down"},
    {engine::GamepadButton::DpadLeft, "left"}, {engine::GamepadButton::DpadRight, "right"},
};

const char* buttonName(engine::GamepadButton b)
{
    for (const auto& e : kButtons)
        if (e.button == b) return e.name;
    return "";
}

engine::GamepadButton buttonFromName(const std::string& name)
{
    for (const auto& e : kButtons)
        if (name == e.name) return e.button;
    return engine::GamepadButton::Unknown;
}

const char* phaseName(engine::TouchPhase p)
{
    switch (p) {
    case engine::TouchPhase::Began: return "down";
    case engine::TouchPhase::Moved: return "move";
    case engine::TouchPhase::Ended: return "up";
    case engine::TouchPhase::Cancelled: return "cancel";
    }
    return "";
}

bool phaseFromName(const std::string& n, engine::TouchPhase& out)
{
    for (engine::TouchPhase p : {engine::TouchPhase::Began, engine::TouchPhase::Moved, engine::TouchPhase::Ended,
                                 engine::TouchPhase::Cancelled})
        if (n == phaseName(p)) {
            out = p;
            return true;
        }
    return false;
}

// Shortest text that reads back as the same float.
std::string number(float v)
{
    char buf[32];
    // Nine significant digits are enough to bring any finite float back exactly; 0.1f is written
    // as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string jsonText(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

const char* const kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const std::string& in)
{
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                     static_cast<unsigned char>(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kBase64[(v >> s) & 63];
    }
    std::size_t left = in.size() - i;
    if (left > 0) {
        // The rest of one or two bytes is padded with = to four characters: "A" is 0x41, whose two
        // groups are both 16, giving QQ==.
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (left == 2) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += left == 2 ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Undoes toBase64 and refuses a length that is not a multiple of four, a foreign character, or a =
// anywhere but in the last two places. Empty input is valid and gives empty output; after a
// refusal out may hold a part.
bool fromBase64(const std::string& in, std::string& out)
{
    out.clear();
    if (in.size() % 4) return false;
    unsigned v = 0;
    int bits = 0;
    std::size_t pad = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '=') {
            if (i < in.size() - 2) return false;
            ++pad;
            continue;
        }
        if (pad) return false;
        const char* at = std::strchr(kBase64, c);
        // strchr also finds the closing zero of the alphabet, so a zero character has to be
        // refused by itself.
        if (!c || !at) return false;
        v = (v << 6) | static_cast<unsigned>(at - kBase64);
        bits += 6;
        // For QQ== the second Q brings 12 bits: the upper 8 are 65, the letter A, and the 4 left
        // over are dropped. Old bits left in v do no harm because the mask keeps eight.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xff);
        }
    }
    return true;
}

std::string readAll(const std::filesystem::path& p, bool& ok)
{
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    if (ok) s << in.rdbuf();
    return s.str();
}

}  // namespace

// Digests the rows of the tables instead of the file's bytes, so the database's page layout plays
// no part. Returns an empty string with error set when the database is missing, will not open or
// fails during a read.
std::string configDigest(const std::string& resourceRoot, std::string& error)
{
    std::filesystem::path root(resourceRoot);
    std::filesystem::path db;
    for (const std::filesystem::path& p : {root / "res" / "cfg" / "vortex.db", root / "cfg" / "vortex.db"})
        if (std::filesystem::is_regular_file(p)) {
            db = p;
            break;
        }
    if (db.empty()) {
        error = "no cfg/vortex.db under " + resourceRoot;
        return "";
    }
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = db.string() + " cannot be opened: " + (handle ? sqlite3_errmsg(handle) : "out of memory");
        // SQLite usually hands out a handle even when opening fails, so the message is read from
        // it and it is closed on this path too; closing a null one does nothing.
        sqlite3_close(handle);
        return "";
    }
    std::vector<std::string> tables;
    std::uint64_t h = engine::kFnvOffset;
    bool ok = true;
    // Runs one query and gives each row to onRow. A failure clears ok, which outlives the call, so
    // that the table loop stops and no digest is returned.
    auto each = [&](const std::string& sql, auto onRow) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            error = db.string() + ": " + sqlite3_errmsg(handle);
            ok = false;
            return;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) onRow(st);
        if (rc != SQLITE_DONE) {
            error = db.string() + ": " + sqlite3_errmsg(handle);
            ok = false;
        }
        sqlite3_finalize(st);
    };
    // Sorted by name, so the order in which tables were created does not change the digest.
    each("select name from sqlite_master where type = 'table' order by name", [&](sqlite3_stmt* st) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    });
    for (const std::string& t : tables) {
        if (!ok) break;
        h = engine::fnv1a64(t.c_str(), t.size() + 1, h);
        std::string name = t;
        // Quotes inside a quoted SQL name are doubled: a"b becomes a""b. Stepping 2 on passes
        // both, or the search would find the same quote for ever.
        std::string::size_type q = 0;
        while ((q = name.find('"', q)) != std::string::npos) name.insert(q, 1, '"'), q += 2;
        each("select * from \"" + name + "\"", [&](sqlite3_stmt* st) {
            int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) {
                // The type is read before sqlite3_column_text, which may convert the value; the
                // type byte also tells the number 1 from the text 1, and NULL from empty text. The
                // byte count is asked for after the text so that it measures that text.
                unsigned char type = static_cast<unsigned char>(sqlite3_column_type(st, c));
                h = engine::fnv1a64(&type, 1, h);
                const unsigned char* text = sqlite3_column_text(st, c);
                int bytes = sqlite3_column_bytes(st, c);
                if (text) h = engine::fnv1a64(text, static_cast<std::size_t>(bytes), h);
                h = engine::fnv1a64("", 1, h);
            }
        });
    }
    sqlite3_close(handle);
    return ok ? engine::digestText(h) : "";
}

std::vector<std::pair<std::string, std::string>> startingFiles(const std::string& dataDir)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* name : kDataFiles) {
        bool ok = false;
        std::string bytes = readAll(std::filesystem::path(dataDir) / name, ok);
        if (ok) files.emplace_back(name, bytes);
    }
    return files;
}

// Sorting a copy makes the digest independent of the list's order. The size ahead of the content
// marks where one file ends and the next name begins.
std::string filesDigest(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<std::pair<std::string, std::string>> sorted = files;
    std::sort(sorted.begin(), sorted.end());
    std::uint64_t h = engine::kFnvOffset;
    for (const auto& f : sorted) {
        h = engine::fnv1a64(f.first.c_str(), f.first.size() + 1, h);
        std::uint64_t size = f.second.size();
        h = engine::fnv1a64(&size, sizeof size, h);
        h = engine::fnv1a64(f.second, h);
    }
    return engine::digestText(h);
}

// Files go out in name order, so equal headers give equal lines whatever order the files were
// gathered in. Their bytes are base64, as JSON text cannot carry arbitrary binary data.
std::string headerLine(const Header& h)
{
    std::string s = "{\"replay\":" + std::to_string(kFormat) + ",\"version\":" + jsonText(h.version) +
                    ",\"config\":" + jsonText(h.config) + ",\"save\":" + jsonText(h.save) +
                    ",\"seed\":" + std::to_string(h.seed) + ",\"level\":" + std::to_string(h.level) +
                    ",\"plane\":" + std::to_string(h.plane) +
                    ",\"sequence\":" + (h.sequence ? "true" : "false") + ",\"files\":{";
    std::vector<std::pair<std::string, std::string>> sorted = h.files;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        s += (i ? "," : "") + jsonText(sorted[i].first) + ":" + jsonText(toBase64(sorted[i].second));
    return s + "}}";
}

// A stick line reads {"frame":12,"pad":0,"stick":[0.5,-1]}. parseEvent tells the kinds apart by
// which key is present, so a new kind needs a key of its own.
std::string eventLine(const engine::InputEvent& e)
{
    using K = engine::InputEvent::Kind;
    std::string s = "{\"frame\":" + std::to_string(e.frame);
    switch (e.kind) {
    case K::Touch:
        s += ",\"touch\":\"" + std::string(phaseName(e.phase)) + "\",\"id\":" + std::to_string(e.id) +
             ",\"x\":" + number(e.location.x) + ",\"y\":" + number(e.location.y);
        break;
    case K::Key:
        s += ",\"key\":\"" + std::string(engine::keyCodeName(e.key)) + "\",\"down\":" + (e.pressed ? "true" : "false");
        break;
    case K::Button:
        s += ",\"pad\":" + std::to_string(e.id) + ",\"button\":\"" + buttonName(e.button) +
             "\",\"down\":" + (e.pressed ? "true" : "false");
        break;
    case K::Stick:
        s += ",\"pad\":" + std::to_string(e.id) + ",\"stick\":[" + number(e.location.x) + "," + number(e.location.y) + "]";
        break;
    case K::PadRemoved: s += ",\"pad\":" + std::to_string(e.id) + ",\"removed\":true"; break;
    }
    return s + "}";
}

std::string endLine(unsigned long frames, const std::string& digest)
{
    return "{\"end\":" + std::to_string(frames) + ",\"digest\":" + jsonText(digest) + "}";
}

namespace {

// Looks for touch, then key, then pad, and the first one found decides the kind. On false why is
// set and e may be half filled, so the caller must drop it.
bool parseEvent(const rapidjson::Value& v, engine::InputEvent& e, std::string& why)
{
    using K = engine::InputEvent::Kind;
    if (!v.HasMember("frame") || !v["frame"].IsUint64()) {
        why = "an input line needs a whole-number \"frame\"";
        return false;
    }
    e.frame = static_cast<unsigned long>(v["frame"].GetUint64());
    auto whole = [&](const char* name, int& out) {
        if (!v.HasMember(name) || !v[name].IsInt()) return false;
        out = v[name].GetInt();
        return true;
    };
    auto real = [](const rapidjson::Value& n, float& out) {
        if (!n.IsNumber()) return false;
        out = static_cast<float>(n.GetDouble());
        return true;
    };
    auto down = [&](bool& out) {
        if (!v.HasMember("down") || !v["down"].IsBool()) return false;
        out = v["down"].GetBool();
        return true;
    };
    if (v.HasMember("touch")) {
        e.kind = K::Touch;
        if (!v["touch"].IsString() || !phaseFromName(v["touch"].GetString(), e.phase)) {
            why = "\"touch\" is down, move, up or cancel";
            return false;
        }
        if (!whole("id", e.id) || !v.HasMember("x") || !v.HasMember("y") || !real(v["x"], e.location.x) ||
            !real(v["y"], e.location.y)) {
            why = "a touch needs \"id\", \"x\" and \"y\"";
            return false;
        }
        return true;
    }
    if (v.HasMember("key")) {
        e.kind = K::Key;
        e.key = v["key"].IsString() ? engine::keyCodeFromName(v["key"].GetString()) : engine::KeyCode::Unknown;
        if (e.key == engine::KeyCode::Unknown || !down(e.pressed)) {
            why = "a key needs a known \"key\" name and \"down\" true or false";
            return false;
        }
        return true;
    }
    if (!whole("pad", e.id)) {
        why = "an input line is a touch, a key or a pad's (\"pad\" with \"button\", \"stick\" or \"removed\")";
        return false;
    }
    if (v.HasMember("button")) {
        e.kind = K::Button;
        e.button = v["button"].IsString() ? buttonFromName(v["button"].GetString()) : engine::GamepadButton::Unknown;
        if (e.button == engine::GamepadButton::Unknown || !down(e.pressed)) {
            why = "a button needs a known \"button\" name and \"down\" true or false";
            return false;
        }
        return true;
    }
    if (v.HasMember("stick")) {
        e.kind = K::Stick;
        const rapidjson::Value& s = v["stick"];
        if (!s.IsArray() || s.Size() != 2 || !real(s[0], e.location.x) || !real(s[1], e.location.y)) {
            why = "\"stick\" is [x, y]";
            return false;
        }
        return true;
    }
    if (v.HasMember("removed")) {
        e.kind = K::PadRemoved;
        return true;
    }
    why = "a pad's line needs \"button\", \"stick\" or \"removed\"";
    return false;
}

bool parseHeader(const rapidjson::Value& v, Header& h, std::string& why)
{
    if (!v.HasMember("replay") || !v["replay"].IsInt()) {
        why = "this is not a recording (its first line has no \"replay\" format number)";
        return false;
    }
    // The format is checked before the other fields, so a recording of another format is reported
    // as such and not as one with fields missing.
    if (v["replay"].GetInt() != kFormat) {
        why = "the recording's format " + std::to_string(v["replay"].GetInt()) + " is not " + std::to_string(kFormat);
        return false;
    }
    auto text = [&](const char* name, std::string& out) {
        if (!v.HasMember(name) || !v[name].IsString()) return false;
        out = v[name].GetString();
        return true;
    };
    if (!text("version", h.version) || !text("config", h.config) || !text("save", h.save) || !v.HasMember("seed") ||
        !v["seed"].IsInt64() || !v.HasMember("level") || !v["level"].IsInt() || !v.HasMember("plane") ||
        !v["plane"].IsInt() || !v.HasMember("files") || !v["files"].IsObject()) {
        why = "the header needs \"version\", \"config\", \"save\", \"seed\", \"level\", \"plane\" and \"files\"";
        return false;
    }
    h.seed = static_cast<long>(v["seed"].GetInt64());
    h.level = v["level"].GetInt();
    h.plane = v["plane"].GetInt();
    h.sequence = v.HasMember("sequence") && v["sequence"].IsBool() && v["sequence"].GetBool();
    h.files.clear();
    for (auto it = v["files"].MemberBegin(); it != v["files"].MemberEnd(); ++it) {
        std::string bytes;
        if (!it->value.IsString() || !fromBase64(it->value.GetString(), bytes)) {
            why = std::string("the starting file ") + it->name.GetString() + " is not base64 text";
            return false;
        }
        std::string name = it->name.GetString();
        if (std::find(std::begin(kDataFiles), std::end(kDataFiles), name) == std::end(kDataFiles)) {
            why = "\"" + name + "\" is not a file a run starts from";
            return false;
        }
        h.files.emplace_back(name, bytes);
    }
    return true;
}

}  // namespace

// Reads the first line that is not blank as the header, the rest as inputs or the end line. A text
// that stops without an end line is still accepted, with ended left false. On failure out may hold
// the part read so far.
bool parse(const std::string& text, Recording& out, std::string& error)
{
    out = Recording();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool header = false;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        // Blank lines count as well, so the number in an error matches the one an editor shows.
        ++lineNo;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        rapidjson::Document d;
        d.Parse(line.c_str());
        if (d.HasParseError() || !d.IsObject()) return fail("not a JSON object");
        if (!header) {
            std::string why;
            if (!parseHeader(d, out.header, why)) return fail(why);
            header = true;
            continue;
        }
        if (out.ended) return fail("nothing may follow the end line");
        if (d.HasMember("end")) {
            if (!d["end"].IsUint64() || !d.HasMember("digest") || !d["digest"].IsString())
                return fail("the end line needs a whole-number \"end\" and a \"digest\"");
            out.frames = static_cast<unsigned long>(d["end"].GetUint64());
            out.digest = d["digest"].GetString();
            out.ended = true;
            // An end of 100 allows a last input at frame 99 at most.
            if (!out.events.empty() && out.events.back().frame >= out.frames)
                return fail("the run ends before its last input");
            continue;
        }
        engine::InputEvent e;
        std::string why;
        if (!parseEvent(d, e, why)) return fail(why);
        // Equal frames are fine, and their order in the file is kept. feedDue stops at the first
        // event not yet due, so it depends on this order.
        if (!out.events.empty() && e.frame < out.events.back().frame)
            return fail("frame " + std::to_string(e.frame) + " comes after frame " +
                        std::to_string(out.events.back().frame) + "; lines must be in frame order");
        out.events.push_back(e);
    }
    if (!header) {
        error = "the file is empty";
        return false;
    }
    return true;
}

bool load(const std::string& path, Recording& out, std::string& error)
{
    bool ok = false;
    std::string text = readAll(path, ok);
    if (!ok) {
        error = "cannot be read";
        return false;
    }
    return parse(text, out, error);
}

bool Recorder::open(const std::string& path)
{
    file = std::fopen(path.c_str(), "w");
    return file != nullptr;
}

void Recorder::writeHeader(const Header& h)
{
    if (!file || headerWritten) return;
    std::fprintf(file, "%s\n", headerLine(h).c_str());
    // Set before the loop: with the flag still false, event() would push back onto early while it
    // is being walked.
    headerWritten = true;
    for (const engine::InputEvent& e : early) event(e);
    early.clear();
    std::fflush(file);
}

void Recorder::event(const engine::InputEvent& e)
{
    if (!file) return;
    // Inputs that arrive before the header wait in early, as the header has to be the first line.
    if (!headerWritten) {
        early.push_back(e);
        return;
    }
    std::fprintf(file, "%s\n", eventLine(e).c_str());
    // Flushing after each line hands the inputs so far to the system, so they survive if the
    // program stops abruptly.
    std::fflush(file);
}

void Recorder::finish(unsigned long frames, const std::string& digest)
{
    // Without a header nothing is written and the file stays open for the destructor to close.
    // After a normal finish file is null, so later calls do nothing.
    if (!file || !headerWritten) return;
    std::fprintf(file, "%s\n", endLine(frames, digest).c_str());
    std::fclose(file);
    file = nullptr;
}

Recorder::~Recorder()
{
    // A file still open here had no finish, so its recording lacks the end line.
    if (file) std::fclose(file);
}

void Player::feedDue(unsigned long frame)
{
    // Feeds events of earlier frames too, so a skipped frame loses nothing, and next moves on so
    // that no event goes out twice.
    engine::InputFeed* feed = engine::InputFeed::getInstance();
    while (next < events.size() && events[next].frame <= frame) feed->feed(events[next++]);
}

}  // namespace Replay
