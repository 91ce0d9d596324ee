// layer: kel_foundation
// The property bag on outside input, routed by the first byte: even, the
// rest is XML whose element children carry "key" and "value" (window, HUD
// and shop settings); odd, the rest is a command line, its arguments
// separated by zero bytes. Every stored value holds its forms as read from
// its text, "true" and "false" are booleans, a copy reports to itself, and
// a missing key creates nothing.
#include "engine/foundation/app/Application.h"
#include "engine/foundation/core/PropertyMap.h"
#include "engine/foundation/core/TextUtils.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool SameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// A value set from a text holds that text's numbers; a boolean holds 1 or 0.
void CheckForms(const KEL::KCPropertyValue& value)
{
    const std::string& text = value.GetString();
    if (value.GetInt() != KEL::StringToInt(text) || value.GetUInt() != KEL::StringToUInt(text) ||
        !SameFloat(value.GetFloat(), KEL::StringToFloat(text)))
        std::abort();
    if (value.GetBool() != (value.GetInt() != 0))
        std::abort();
}

void CheckMap(KEL::KCPropertyMap& map)
{
    for (const auto& [key, value] : map.GetEntries()) {
        CheckForms(value);
        if (value.GetChangeUserValue() != reinterpret_cast<uintptr_t>(&map))
            std::abort();
    }
    const size_t count = map.GetEntries().size();
    const std::string missing = "\x01no such key";
    if (!map.Has(missing)) {
        if (!map.Get(missing).GetString().empty() || map.Get(missing).GetInt() != 0)
            std::abort();
        if (map.Has(missing) || map.GetEntries().size() != count)
            std::abort();
    }
}

void ReadXml(const uint8_t* data, size_t size, KEL::KCPropertyMap& map)
{
    pugi::xml_document document;
    document.load_buffer(data, size);
    const pugi::xml_node node = document.first_child();
    map.LoadFromXml(node);
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string key = child.attribute("key").as_string();
        if (!map.Has(key))
            std::abort();
    }
    // The last element child decides its key's text.
    for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string key = child.attribute("key").as_string();
        const std::string value = child.attribute("value").as_string();
        const std::string expected = value == "true" ? "1" : value == "false" ? "0" : value;
        if (map.Get(key).GetString() != expected)
            std::abort();
        break;
    }
}

void ReadCommandLine(const uint8_t* data, size_t size, KEL::KCPropertyMap& map)
{
    std::vector<std::string> arguments;
    arguments.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char>(data[i]));
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    KEL::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), map);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    KEL::KCPropertyMap map;
    if (data[0] & 1)
        ReadCommandLine(data + 1, size - 1, map);
    else
        ReadXml(data + 1, size - 1, map);
    CheckMap(map);

    KEL::KCPropertyMap copy(map);
    CheckMap(copy);
    if (copy.GetEntries().size() != map.GetEntries().size())
        std::abort();
    // A change in the copy leaves the source as it was.
    if (!copy.GetEntries().empty()) {
        const std::string key = copy.GetEntries().begin()->first;
        const std::string before = map.Get(key).GetString();
        copy.SetString(key, before + "1");
        if (map.Get(key).GetString() != before || copy.Get(key).GetString() != before + "1")
            std::abort();
        CheckMap(copy);
    }
    return 0;
}
