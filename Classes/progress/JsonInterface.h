#pragma once

// A small JSON layer over the RapidJSON document model: JsonStream adds and reads single named
// members and reports every mismatch by throwing a message string; JsonInterface turns an object
// into JSON text and back through two hooks.

#include <rapidjson/document.h>

#include <string>

template <typename Allocator>
class JsonStream {
public:
    using Value = rapidjson::GenericValue<rapidjson::UTF8<>, Allocator>;

    explicit JsonStream(Allocator& allocator) : allocator_(allocator) {}

    // The member name is referenced, not copied: it must outlive the document.
    void encode(const char* name, Value& obj, int v)
    {
        if (!obj.IsObject()) throw std::string("encode error: jobj is not a obj, key is ") + (name ? name : "");
        obj.AddMember(rapidjson::StringRef(name), Value(v), allocator_);
    }

    // The string is copied into the document.
    void encode(const char* name, Value& obj, const std::string& s)
    {
        if (!obj.IsObject()) throw std::string("encode error: jobj is not a obj, key is ") + (name ? name : "");
        obj.AddMember(rapidjson::StringRef(name),
                      Value(s.data(), static_cast<rapidjson::SizeType>(s.size()), allocator_), allocator_);
    }

    void decode(const char* name, Value& obj, int& v)
    {
        const Value& member = find(name, obj);
        if (!member.IsInt()) throw std::string(name) + " is not a int";
        v = member.GetInt();
    }

    void decode(const char* name, Value& obj, std::string& s)
    {
        const Value& member = find(name, obj);
        if (!member.IsString()) throw std::string(name) + " is not a string";
        s.assign(member.GetString(), member.GetStringLength());
    }

    Allocator& allocator() { return allocator_; }

private:
    const Value& find(const char* name, Value& obj)
    {
        if (!name || !obj.IsObject()) throw std::string("json has not a member of ") + (name ? name : "");
        auto it = obj.FindMember(name);
        if (it == obj.MemberEnd()) throw std::string("json has not a member of ") + name;
        return it->value;
    }

    Allocator& allocator_;
};

class JsonInterface {
public:
    using Allocator = rapidjson::MemoryPoolAllocator<>;
    using Stream = JsonStream<Allocator>;
    using Value = Stream::Value;

    // The compact JSON text of the object; empty when encode threw.
    virtual void Serialize(std::string& out);
    // 0 on success; 1 when `text` is not a JSON object or array; 2 when decode threw. `error` gets the
    // message in both failure cases.
    virtual int UnSerialize(const std::string& text, std::string& error);
    virtual void encode(Stream& stream, Value& root) = 0;
    virtual void decode(Stream& stream, Value& root) = 0;
    virtual ~JsonInterface() = default;
};
