#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace engine {

// Deeper nesting than this is refused: no layout or skeleton comes near it, and the code that walks
// a document recurses into it.
constexpr unsigned kMaxJsonDepth = 128;

// Why a document was refused: the reader's message and the byte offset it stopped at.
struct JsonError {
    std::string message;
    std::size_t offset = 0;
    bool tooDeep = false;
};

// Parses `length` bytes of `text` into `doc` without recursing, whatever the input, and refuses arrays
// and objects nested more than `maxDepth` levels. False with the reason in `error`; `doc` is then null.
bool parseJson(const char* text, std::size_t length, rapidjson::Document& doc, JsonError& error,
               unsigned maxDepth = kMaxJsonDepth);
inline bool parseJson(const std::string& text, rapidjson::Document& doc, JsonError& error,
                      unsigned maxDepth = kMaxJsonDepth)
{
    return parseJson(text.data(), text.size(), doc, error, maxDepth);
}

}  // namespace engine
