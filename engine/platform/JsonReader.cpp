/*
 * Parses JSON text into a rapidjson document and refuses nesting beyond a given depth. parseJson
 * runs a rapidjson Reader whose events pass through DepthLimit into the document, and an event
 * that returns false stops the parse. The caller ends up with either the complete document or a
 * null one plus an error.
 */
#include "platform/JsonReader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine {

namespace {

// Hands every event on to the document, counting how deep the arrays and objects go.
class DepthLimit {
public:
    using Ch = char;
    DepthLimit(rapidjson::Document& doc, unsigned maxDepth) : _doc(doc), _maxDepth(maxDepth) {}

    bool Null() { return _doc.Null(); }
    bool Bool(bool b) { return _doc.Bool(b); }
    bool Int(int i) { return _doc.Int(i); }
    bool Uint(unsigned u) { return _doc.Uint(u); }
    bool Int64(int64_t i) { return _doc.Int64(i); }
    bool Uint64(uint64_t u) { return _doc.Uint64(u); }
    bool Double(double d) { return _doc.Double(d); }
    bool RawNumber(const Ch* s, rapidjson::SizeType n, bool copy) { return _doc.RawNumber(s, n, copy); }
    bool String(const Ch* s, rapidjson::SizeType n, bool copy) { return _doc.String(s, n, copy); }
    bool Key(const Ch* s, rapidjson::SizeType n, bool copy) { return _doc.Key(s, n, copy); }
    // The depth is checked first, so a container that is too deep never reaches the document.
    bool StartObject() { return enter() && _doc.StartObject(); }
    bool EndObject(rapidjson::SizeType members)
    {
        --_depth;
        return _doc.EndObject(members);
    }
    bool StartArray() { return enter() && _doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        --_depth;
        return _doc.EndArray(elements);
    }

    bool tooDeep() const { return _tooDeep; }

private:
    bool enter()
    {
        // Counts before comparing: with _maxDepth 2, "[[1]]" reaches depth 2 and passes, while the
        // third bracket of "[[[1]]]" makes it 3 and stops the parse.
        if (++_depth <= _maxDepth) return true;
        _tooDeep = true;
        return false;
    }

    rapidjson::Document& _doc;
    unsigned _maxDepth;
    unsigned _depth = 0;
    bool _tooDeep = false;
};

}  // namespace

bool parseJson(const char* text, std::size_t length, rapidjson::Document& doc, JsonError& error, unsigned maxDepth)
{
    // Bounded by length, so the text needs no terminating zero.
    rapidjson::MemoryStream stream(text, length);
    rapidjson::Reader reader;
    DepthLimit handler(doc, maxDepth);
    // Populate takes the root off the document's stack only when the generator succeeds.
    auto generate = [&](rapidjson::Document&) {
        // The iterative parser keeps its state on a heap stack instead of recursing, so nesting
        // does not use up the call stack.
        return !reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler).IsError();
    };
    doc.SetNull();
    doc.Populate(generate);
    // Success leaves error as it was, so callers must go by the return value.
    if (!reader.HasParseError()) return true;
    doc.SetNull();
    error.offset = reader.GetErrorOffset();
    error.tooDeep = handler.tooDeep();
    error.message = error.tooDeep ? "nested deeper than " + std::to_string(maxDepth) + " levels"
                                  : rapidjson::GetParseError_En(reader.GetParseErrorCode());
    return false;
}

}  // namespace engine
