#include "progress/JsonInterface.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

void JsonInterface::Serialize(std::string& out)
{
    rapidjson::Document doc;
    doc.SetObject();
    Stream stream(doc.GetAllocator());
    try {
        encode(stream, doc);
    } catch (const std::string&) {
        out.clear();
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    out.assign(buffer.GetString(), buffer.GetSize());
}

int JsonInterface::UnSerialize(const std::string& text, std::string& error)
{
    rapidjson::Document doc;
    // Parsed up to the first zero byte, like the text it always was; iteratively, so that a hostile
    // file nested a million deep cannot overflow the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    if (doc.HasParseError() || !(doc.IsObject() || doc.IsArray())) {
        error = "json obj has parse error";
        return 1;
    }
    Stream stream(doc.GetAllocator());
    try {
        decode(stream, doc);
    } catch (const std::string& message) {
        error = message;
        return 2;
    }
    return 0;
}
