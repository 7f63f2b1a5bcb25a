/*
 * Turns property list XML into a tree of PlistValue nodes and reads values back out with
 * conversions. Text goes from load to parse, which has pugixml build the XML document, finds the
 * first element inside <plist> and hands it to PlistBuilder, which walks it recursively. Each
 * value's _type tag tells which field holds its content, and the lookups and conversions here
 * check that tag before they read. A failure travels back up as false with a message in the error
 * string, which load writes to the log.
 */
#include "platform/Plist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {
// One constant with static lifetime, so a failed lookup can return a reference that stays valid
// and a chain of lookups simply carries on from it.
const PlistValue& nullValue()
{
    static const PlistValue v;
    return v;
}
}  // namespace

const PlistValue& PlistValue::operator[](const std::string& key) const
{
    if (_type != Type::Dict) return nullValue();
    auto it = _dict.find(key);
    return it == _dict.end() ? nullValue() : it->second;
}

const PlistValue& PlistValue::at(std::size_t index) const
{
    if (_type != Type::Array || index >= _array.size()) return nullValue();
    return _array[index];
}

std::size_t PlistValue::size() const
{
    if (_type == Type::Dict) return _dict.size();
    if (_type == Type::Array) return _array.size();
    return 0;
}

// Numbers go through %g, so 3 comes out as "3" and 0.5 as "0.5". The fallback serves Null, Dict,
// Array and Data; an empty String is returned as it is.
std::string PlistValue::asString(const std::string& fallback) const
{
    switch (_type) {
    case Type::String: return _string;
    case Type::Real:
    case Type::Integer: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", _number);
        return buf;
    }
    case Type::Bool: return _bool ? "true" : "false";
    default: return fallback;
    }
}

double PlistValue::asDouble(double fallback) const
{
    switch (_type) {
    case Type::Real:
    case Type::Integer: return _number;
    case Type::Bool: return _bool ? 1 : 0;
    // Only an empty string gives the fallback. strtod stops where the number ends, so "12px" gives
    // 12, and text that does not start with a number gives 0.
    case Type::String: return _string.empty() ? fallback : std::strtod(_string.c_str(), nullptr);
    default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const
{
    switch (_type) {
    case Type::Bool: return _bool;
    case Type::Real:
    case Type::Integer: return _number != 0;
    // The comparison is case-sensitive, and a string other than these three is false, whatever the
    // fallback.
    case Type::String: return _string == "true" || _string == "1" || _string == "YES";
    default: return fallback;
    }
}

// A space in the format matches any run of white space or none, so "{1,2}" and "{ 1 , 2 }" both
// give 1 and 2. When this returns false, out may already hold the first number.
bool PlistValue::parseVec2(const std::string& text, Vec2& out)
{
    return std::sscanf(text.c_str(), " { %f , %f }", &out.x, &out.y) == 2;
}

bool PlistValue::parseSize(const std::string& text, Size& out)
{
    return std::sscanf(text.c_str(), " { %f , %f }", &out.width, &out.height) == 2;
}

bool PlistValue::parseRect(const std::string& text, Rect& out)
{
    return std::sscanf(text.c_str(), " { { %f , %f } , { %f , %f } }", &out.origin.x, &out.origin.y, &out.size.width,
                       &out.size.height) == 4;
}

// Gathers six bits per character in acc and takes a byte out once eight are there. In "TWFu", T is
// 19 and W is 22, so acc is 19 * 64 + 22 = 1238 with 12 bits; shifting out the lower 4 gives 77,
// the letter M, and those 4 bits wait for the next character.
std::vector<unsigned char> Plist::decodeBase64(const std::string& text)
{
    static int table[256];
    static bool ready = false;
    if (!ready) {
        for (int& t : table) t = -1;
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
        ready = true;
    }
    std::vector<unsigned char> out;
    out.reserve(text.size() * 3 / 4);
    unsigned int acc = 0;
    int bits = 0;
    for (unsigned char c : text) {
        int v = table[c];
        if (v < 0) continue;  // whitespace, padding
        acc = (acc << 6) | static_cast<unsigned int>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xff));
        }
    }
    // Fewer than eight bits left over at the end make no byte and are dropped.
    return out;
}

class PlistBuilder {
public:
    static bool build(const pugi::xml_node& node, PlistValue& out, std::string& error, int depth)
    {
        // The top element has depth 0, so depth 64 is still accepted and 65 is refused. This
        // bounds the recursion, whatever the input.
        if (depth > 64) {
            error = "nesting too deep";
            return false;
        }
        std::string name = node.name();
        if (name == "dict") {
            out._type = PlistValue::Type::Dict;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                if (std::strcmp(child.name(), "key") != 0) {
                    error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
                    return false;
                }
                std::string key = child.text().get();
                pugi::xml_node value = child.next_sibling();
                while (value && value.type() != pugi::node_element) value = value.next_sibling();
                if (!value) {
                    error = "key \"" + key + "\" has no value";
                    return false;
                }
                PlistValue v;
                if (!build(value, v, error, depth + 1)) return false;
                // emplace does not overwrite, so when a key occurs twice in a dict the first value
                // stays.
                out._dict.emplace(key, std::move(v));
                // Moves the loop on to the value just read, so that its next step lands on the
                // following key. Without this the value would be taken for a key and refused.
                child = value;
            }
        } else if (name == "array") {
            out._type = PlistValue::Type::Array;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                PlistValue v;
                if (!build(child, v, error, depth + 1)) return false;
                out._array.push_back(std::move(v));
            }
        } else if (name == "string" || name == "date") {
            out._type = PlistValue::Type::String;
            out._string = node.text().get();
        } else if (name == "real") {
            out._type = PlistValue::Type::Real;
            out._number = std::strtod(node.text().get(), nullptr);
        } else if (name == "integer") {
            out._type = PlistValue::Type::Integer;
            // Integers share the double in _number with reals, which holds whole numbers exactly
            // up to 2^53.
            out._number = std::strtod(node.text().get(), nullptr);
        } else if (name == "true" || name == "false") {
            out._type = PlistValue::Type::Bool;
            out._bool = name == "true";
        } else if (name == "data") {
            out._type = PlistValue::Type::Data;
            out._data = Plist::decodeBase64(node.text().get());
        } else {
            error = "unknown element <" + name + ">";
            return false;
        }
        return true;
    }
};

bool Plist::parse(const std::string& text, PlistValue& root, std::string& error)
{
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        error = std::string("XML error: ") + result.description() + " at offset " + std::to_string(result.offset);
        return false;
    }
    pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        error = "no <plist> element";
        return false;
    }
    pugi::xml_node top = plist.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) {
        error = "empty <plist>";
        return false;
    }
    // The builder adds to _dict and _array and sets only the field of the type it meets, so a
    // reused root must be emptied first. The earlier failures leave root untouched; one in the
    // builder can leave it partly filled.
    root = PlistValue();
    return PlistBuilder::build(top, root, error, 0);
}

bool Plist::load(const std::string& file, PlistValue& root)
{
    std::string text = FileUtils::getInstance()->getStringFromFile(file);
    // An empty file ends here too, since its text looks the same as a failed read.
    if (text.empty()) {
        ENGINE_LOG("Plist: cannot read %s", file.c_str());
        return false;
    }
    std::string error;
    if (!parse(text, root, error)) {
        ENGINE_LOG("Plist: %s does not parse: %s", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
