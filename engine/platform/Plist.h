#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"

namespace engine {

// A parsed Apple XML property list (the format of sprite sheets and particle definitions).
class PlistValue {
public:
    enum class Type { Null, Dict, Array, String, Real, Integer, Bool, Data };

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isDict() const { return _type == Type::Dict; }

    // Lookups give a null value when missing, so chains never throw.
    const PlistValue& operator[](const std::string& key) const;
    const PlistValue& at(std::size_t index) const;
    std::size_t size() const;
    const std::map<std::string, PlistValue>& dict() const { return _dict; }
    const std::vector<PlistValue>& array() const { return _array; }

    std::string asString(const std::string& fallback = "") const;
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return static_cast<float>(asDouble(fallback)); }
    // Truncated and clamped into int's range.
    int asInt(int fallback = 0) const { return clampToInt(asDouble(fallback), fallback); }
    bool asBool(bool fallback = false) const;
    const std::vector<unsigned char>& asData() const { return _data; }

    // "{x,y}" and "{{x,y},{w,h}}" strings of sprite sheets.
    static bool parseVec2(const std::string& text, Vec2& out);
    static bool parseSize(const std::string& text, Size& out);
    static bool parseRect(const std::string& text, Rect& out);

private:
    friend class PlistBuilder;
    Type _type = Type::Null;
    std::map<std::string, PlistValue> _dict;
    std::vector<PlistValue> _array;
    std::string _string;
    double _number = 0;
    bool _bool = false;
    std::vector<unsigned char> _data;
};

class Plist {
public:
    // Parses XML plist text; false with a reason in `error` when it is not one.
    static bool parse(const std::string& text, PlistValue& root, std::string& error);
    // Reads through FileUtils; logs one line naming the file on failure.
    static bool load(const std::string& file, PlistValue& root);
    static std::vector<unsigned char> decodeBase64(const std::string& text);
};

}  // namespace engine
