// save decode / save encode: the save file's two forms, plain JSON and XXTEA-enciphered.

#include "Tool.h"

#include "Common/Xxtea.h"
#include "Settings.h"
#include "platform/FileUtils.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// The match is case-sensitive. The size test comes first because the unsigned subtraction would
// wrap for a string shorter than the suffix; for "a.bin" and ".bin" it compares the 4 characters
// from position 1.
bool endsWith(const std::string& s, const char* suffix)
{
    std::string t = suffix;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Normalising is purely textual, so the file need not exist yet: run in /tmp, "out/../save.bin"
// gives "/tmp/save.bin". If the working directory cannot be resolved, the path comes back
// unchanged.
std::string absolutePath(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// Deepest nesting of arrays and objects, outside strings: the writer below recurses.
int nestingDepth(const std::string& text)
{
    // One loop with a counter, so measuring deep text uses no call stack itself. It expects text
    // that has already parsed, where brackets balance: {"a":[1,{"b":"]"}]} gives 3, the bracket
    // inside the string not counting.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string early.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

// Reads args[0] unchecked; main guarantees it by matching the word count. Returns 2 for an
// unsuitable file name and 1 for a failed read or decipher, in each case before anything reaches
// stdout.
int runSaveDecode(const ToolOptions& options)
{
    const std::string& file = options.args[0];
    if (!endsWith(file, ".bin") && !endsWith(file, ".json")) {
        std::fprintf(stderr, "vortex-tool: %s: a save file ends in .bin (enciphered) or .json (plain)\n", file.c_str());
        return 2;
    }
    std::vector<unsigned char> content;
    if (!readWholeFile(file, content)) {
        std::fprintf(stderr, "vortex-tool: cannot read %s\n", file.c_str());
        return 1;
    }
    std::string text;
    if (endsWith(file, ".bin")) {
        if (!decipherText(content, Settings::getSaveKey(), text)) {
            std::fprintf(stderr, "vortex-tool: %s is not an enciphered save (bad length word; wrong key?)\n",
                         file.c_str());
            return 1;
        }
    } else {
        // Plain text is passed on without being parsed, so malformed JSON is printed as it stands.
        text.assign(content.begin(), content.end());
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    // This newline is not part of the save, so redirected output is one byte longer than the
    // stored text.
    std::fputc('\n', stdout);
    return 0;
}

// The output is not touched until the input has been read, parsed and checked, so a rejected input
// leaves an existing file alone.
int runSaveEncode(const ToolOptions& options)
{
    const std::string& input = options.args[0];
    const std::string& output = options.args[1];
    std::vector<unsigned char> content;
    if (!readWholeFile(input, content)) {
        std::fprintf(stderr, "vortex-tool: cannot read %s\n", input.c_str());
        return 1;
    }
    std::string source(content.begin(), content.end());
    rapidjson::Document doc;
    // The iterative parser keeps its own stack on the heap, so deeply nested input cannot exhaust
    // the call stack before the depth check runs.
    doc.Parse<rapidjson::kParseIterativeFlag>(source.c_str(), source.size());
    if (doc.HasParseError()) {
        std::fprintf(stderr, "vortex-tool: %s is not valid JSON: %s (at byte %zu)\n", input.c_str(),
                     rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return 1;
    }
    // Must stay after the parse check, which ensures balanced brackets, and before Accept, which
    // recurses. A depth of 64 passes and 65 is refused.
    if (nestingDepth(source) > 64) {
        std::fprintf(stderr, "vortex-tool: %s is nested too deeply for a save file\n", input.c_str());
        return 1;
    }
    if (!doc.IsObject()) {
        std::fprintf(stderr, "vortex-tool: %s must hold one JSON object\n", input.c_str());
        return 1;
    }
    // The game writes compact text; so do we, keeping the member order.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    std::string text(buffer.GetString(), buffer.GetSize());

    std::string path = absolutePath(output);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The extension of the output alone picks the form; any ending other than ".bin" gets plain
    // JSON.
    bool ok = endsWith(output, ".bin") ? files->writeDataToFile(encipherText(text, Settings::getSaveKey()), path)
                                       : files->writeStringToFile(text, path);
    if (!ok) {
        std::fprintf(stderr, "vortex-tool: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
