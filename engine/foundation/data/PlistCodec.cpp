// The codec's entry point, the XML form and base64. The binary form is in
// PlistBinary.cpp.
#include "engine/foundation/data/PlistCodec.h"

#include <boost/core/demangle.hpp>

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace KEL {

namespace {

constexpr char kBinaryMagic[] = "bplist00";
constexpr size_t kBinaryMagicSize = 8;

// An element's text is the text of its first child node.
std::string ElementText(const pugi::xml_node& element)
{
    return element.first_child().value();
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Leading white space, an optional sign, then digits up to the first other
// character; the magnitude saturates instead of wrapping.
struct Decimal {
    bool negative = false;
    uint64_t magnitude = 0;
};

Decimal ParseDecimal(const std::string& text)
{
    Decimal result;
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        result.negative = text[i] == '-';
        ++i;
    }
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        if (result.magnitude > (kMax - digit) / 10) {
            result.magnitude = kMax;
            continue;
        }
        result.magnitude = result.magnitude * 10 + digit;
    }
    return result;
}

// The low 32 bits of the number, as the binary form reduces its integers,
// so that both forms read a number that does not fit in 32 bits alike.
uint32_t Low32(const std::string& text)
{
    const Decimal d = ParseDecimal(text);
    const uint64_t value = d.negative ? 0 - d.magnitude : d.magnitude;
    return static_cast<uint32_t>(value);
}

int32_t ParseInt32(const std::string& text)
{
    return static_cast<int32_t>(Low32(text));
}

uint32_t ParseUInt32(const std::string& text)
{
    return Low32(text);
}

// Leading white space and a sign allowed, the longest number that follows,
// 0 when there is none. Independent of the C locale.
double ParseReal(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && IsSpace(*first))
        ++first;
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-')
        ++first;
    double value = 0.0;
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0.0;
    return value;
}

bool BooleanText(const std::string& text)
{
    if (text.empty())
        return false;
    const char c = text[0];
    return c == '1' || c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

void AppendTextElement(pugi::xml_node parent, const char* name, const std::string& text)
{
    parent.append_child(name).text().set(text.c_str(), text.size());
}

std::string FormatReal(double value)
{
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    return std::string(buffer.data(), result.ptr);
}

gAny DecodeXmlValueAt(const pugi::xml_node& element, int depth);

gAnyDict DecodeXmlDictionaryAt(const pugi::xml_node& element, int depth)
{
    gAnyDict dict;
    pugi::xml_node child = element.first_child();
    while (child) {
        if (std::strcmp(child.name(), "key") != 0)
            throw PlistError("Plist: XML dictionary key expected but not found");
        std::string key = ElementText(child);
        child = child.next_sibling();
        if (!child)
            throw PlistError("Plist: XML dictionary value expected for key " + key + "but not found");
        if (std::strcmp(child.name(), "key") == 0)
            throw PlistError("Plist: XML dictionary value expected for key " + key + "but found another key node");
        dict.insert_or_assign(std::move(key), DecodeXmlValueAt(child, depth + 1));
        child = child.next_sibling();
    }
    return dict;
}

gAny DecodeXmlValueAt(const pugi::xml_node& element, int depth)
{
    const std::string_view name = element.name();
    if (name == "dict" || name == "array") {
        if (depth > KCPlistCodec::kMaxDepth)
            throw PlistError("Plist: nesting too deep");
    }
    if (name == "dict")
        return DecodeXmlDictionaryAt(element, depth);
    if (name == "array") {
        gAnyArray items;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
            items.push_back(DecodeXmlValueAt(child, depth + 1));
        return items;
    }
    if (name == "string")
        return gAny(ElementText(element));
    if (name == "integer")
        return gAny(ParseInt32(ElementText(element)), IntToText);
    if (name == "uinteger")
        return gAny(ParseUInt32(ElementText(element)), UIntToText);
    if (name == "real")
        return gAny(ParseReal(ElementText(element)));
    if (name == "true")
        return gAny(true);
    if (name == "false")
        return gAny(false);
    if (name == "boolean")
        return gAny(BooleanText(ElementText(element)));
    if (name == "data")
        return gAny(Base64Decode(ElementText(element)));
    if (name == "date")
        return gAny(PlistDate{});
    throw PlistError("Plist: XML unknown node type " + std::string(name));
}

void WriteXmlValueAt(pugi::xml_node parent, const gAny& value, int depth);

void WriteXmlDictionary(pugi::xml_node parent, const gAnyDict& dict, int depth)
{
    pugi::xml_node node = parent.append_child("dict");
    for (const auto& [key, item] : dict) {
        AppendTextElement(node, "key", key);
        WriteXmlValueAt(node, item, depth + 1);
    }
}

void WriteXmlArray(pugi::xml_node parent, const gAnyArray& items, int depth)
{
    pugi::xml_node node = parent.append_child("array");
    for (const gAny& item : items)
        WriteXmlValueAt(node, item, depth + 1);
}

// The stored type is tested in a fixed order; the first match decides.
void WriteXmlValueAt(pugi::xml_node parent, const gAny& value, int depth)
{
    if (const auto* v = value.TryGet<int32_t>())
        return AppendTextElement(parent, "integer", std::to_string(*v));
    if (const auto* v = value.TryGet<uint32_t>())
        return AppendTextElement(parent, "uinteger", std::to_string(*v));
    if (const auto* v = value.TryGet<int64_t>())
        return AppendTextElement(parent, "integer", std::to_string(*v));
    if (const auto* v = value.TryGet<PlistLong>())
        return AppendTextElement(parent, "integer", std::to_string(v->value));
    if (const auto* v = value.TryGet<int16_t>())
        return AppendTextElement(parent, "integer", std::to_string(*v));
    if (value.Is<gAnyDict>() || value.Is<gAnyArray>()) {
        if (depth > KCPlistCodec::kMaxDepth)
            throw PlistError("Plist: nesting too deep");
    }
    if (const auto* v = value.TryGet<gAnyDict>())
        return WriteXmlDictionary(parent, *v, depth);
    if (const auto* v = value.TryGet<std::string>())
        return AppendTextElement(parent, "string", *v);
    if (const auto* v = value.TryGet<gAnyArray>())
        return WriteXmlArray(parent, *v, depth);
    if (const auto* v = value.TryGet<gAnyData>())
        return AppendTextElement(parent, "data", Base64Encode(*v));
    if (const auto* v = value.TryGet<double>())
        return AppendTextElement(parent, "real", FormatReal(*v));
    if (const auto* v = value.TryGet<float>())
        return AppendTextElement(parent, "real", FormatReal(static_cast<double>(*v)));
    if (value.Is<PlistDate>()) {
        parent.append_child("date");
        return;
    }
    if (const auto* v = value.TryGet<bool>()) {
        parent.append_child(*v ? "true" : "false");
        return;
    }
    throw PlistError("Plist Error: Can't serialize type " + boost::core::demangle(value.type().name()));
}

// Replaces the target with the decoded root, which must be a dictionary.
void TakeRoot(gAny& root, gAnyDict& target)
{
    gAnyDict* dict = root.TryGet<gAnyDict>();
    if (!dict)
        throw PlistError("bad cast");
    target.swap(*dict);
}

} // namespace

void KCPlistCodec::Read(const void* data, size_t size, gAnyDict& target)
{
    if (!data || size == 0)
        throw PlistError("Plist: Empty plist data");
    gAny root;
    if (size >= kBinaryMagicSize && std::memcmp(data, kBinaryMagic, kBinaryMagicSize) == 0) {
        root = DecodeBinary(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
    } else {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_buffer(data, size);
        if (!parsed)
            throw PlistError(std::string("Plist: XML parsed with error ") + parsed.description());
        root = DecodeXmlValueAt(document.child("plist").first_child(), 1);
    }
    TakeRoot(root, target);
}

void KCPlistCodec::ReadXmlNode(const pugi::xml_node& node, gAnyDict& target)
{
    gAny root = DecodeXmlValueAt(node.first_child(), 1);
    TakeRoot(root, target);
}

gAny KCPlistCodec::DecodeXmlValue(const pugi::xml_node& element)
{
    return DecodeXmlValueAt(element, 1);
}

gAnyDict KCPlistCodec::DecodeXmlDictionary(const pugi::xml_node& element)
{
    return DecodeXmlDictionaryAt(element, 1);
}

void KCPlistCodec::WriteXmlValue(pugi::xml_node parent, const gAny& value)
{
    WriteXmlValueAt(parent, value, 1);
}

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Complete groups per line: 18 groups of four characters make 72.
constexpr int kGroupsPerLine = 18;

std::array<int8_t, 256> MakeBase64Table()
{
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return table;
}

} // namespace

std::string Base64Encode(std::span<const uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() / 3 * 4 + bytes.size() / 54 * 2 + 4);
    size_t i = 0;
    int groups = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t triple = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text += kBase64Alphabet[(triple >> 18) & 63];
        text += kBase64Alphabet[(triple >> 12) & 63];
        text += kBase64Alphabet[(triple >> 6) & 63];
        text += kBase64Alphabet[triple & 63];
        if (++groups == kGroupsPerLine) {
            text += "\r\n";
            groups = 0;
        }
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        const uint32_t v = uint32_t{bytes[i]} << 16;
        text += kBase64Alphabet[(v >> 18) & 63];
        text += kBase64Alphabet[(v >> 12) & 63];
        text += "==";
    } else if (rest == 2) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
        text += kBase64Alphabet[(v >> 18) & 63];
        text += kBase64Alphabet[(v >> 12) & 63];
        text += kBase64Alphabet[(v >> 6) & 63];
        text += '=';
    }
    return text;
}

std::vector<uint8_t> Base64Decode(std::string_view text)
{
    static const std::array<int8_t, 256> table = MakeBase64Table();
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int count = 0;
    bool padded = false;
    for (const char c : text) {
        if (c == '=') {
            padded = true;
            break;
        }
        const int8_t v = table[static_cast<uint8_t>(c)];
        if (v < 0)
            continue;
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            bytes.push_back(static_cast<uint8_t>(group >> 8));
            bytes.push_back(static_cast<uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    if (padded && count == 2) {
        bytes.push_back(static_cast<uint8_t>(group >> 4));
    } else if (padded && count == 3) {
        bytes.push_back(static_cast<uint8_t>(group >> 10));
        bytes.push_back(static_cast<uint8_t>(group >> 2));
    }
    return bytes;
}

} // namespace KEL
