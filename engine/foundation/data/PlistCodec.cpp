// The codec's entry point, the XML form and base64. The binary form is in
// PlistBinary.cpp.
#include "engine/foundation/data/PlistCodec.h"

#include <boost/core/demangle.hpp>

#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <typeinfo>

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

// The kinds the XML writer tells apart, in the order in which the stored
// type is tested. The kinds are disjoint, so at most one matches.
enum class Kind : uint8_t {
    Int32, UInt32, Int64, Long, Int16, Dict, Text, Array, Data, Double, Float, Date, Bool, Unknown
};

// The kind of the stored type. Each kind's type information is first
// compared by identity, one pointer comparison per kind, which settles the
// usual case; a failed std::type_info comparison compares names, so the
// full comparison (for type information that another module holds a copy
// of) comes only after.
Kind KindOf(const gAny& value)
{
    static const std::array<const std::type_info*, 13> kinds = {
        &typeid(int32_t),   &typeid(uint32_t), &typeid(int64_t), &typeid(PlistLong), &typeid(int16_t),
        &typeid(gAnyDict),  &typeid(std::string), &typeid(gAnyArray), &typeid(gAnyData), &typeid(double),
        &typeid(float),     &typeid(PlistDate), &typeid(bool),
    };
    const std::type_info& type = value.type();
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (&type == kinds[i])
            return static_cast<Kind>(i);
    }
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (type == *kinds[i])
            return static_cast<Kind>(i);
    }
    return Kind::Unknown;
}

// Appends elements under a parent node. Numbers are formatted on the stack
// and base64 text in one scratch buffer, so that a value costs only what
// the document itself stores of it: its element, the element's text node
// and their texts.
class XmlWriter {
public:
    void Value(pugi::xml_node parent, const gAny& value, int depth);
    void Dictionary(pugi::xml_node parent, const gAnyDict& dict, int depth);

private:
    void Array(pugi::xml_node parent, const gAnyArray& items, int depth);
    template <class Number>
    void Integer(pugi::xml_node parent, const char* name, Number value);
    void Real(pugi::xml_node parent, double value);

    std::string scratch_;
};

// The element with one text child, as xml_text::set makes it, without
// looking for a text child that a new element cannot have.
void AppendTextElement(pugi::xml_node parent, const char* name, const char* text, size_t size)
{
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(text, size);
}

template <class Number>
void XmlWriter::Integer(pugi::xml_node parent, const char* name, Number value)
{
    std::array<char, 24> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    AppendTextElement(parent, name, buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
}

// General format, 6 significant digits: exponent form when the decimal
// exponent is below -4 or at least 6, trailing zeros dropped.
void XmlWriter::Real(pugi::xml_node parent, double value)
{
    std::array<char, 64> buffer;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    AppendTextElement(parent, "real", buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
}

void XmlWriter::Dictionary(pugi::xml_node parent, const gAnyDict& dict, int depth)
{
    pugi::xml_node node = parent.append_child("dict");
    for (const auto& [key, item] : dict) {
        AppendTextElement(node, "key", key.data(), key.size());
        Value(node, item, depth + 1);
    }
}

void XmlWriter::Array(pugi::xml_node parent, const gAnyArray& items, int depth)
{
    pugi::xml_node node = parent.append_child("array");
    for (const gAny& item : items)
        Value(node, item, depth + 1);
}

void XmlWriter::Value(pugi::xml_node parent, const gAny& value, int depth)
{
    const Kind kind = KindOf(value);
    if ((kind == Kind::Dict || kind == Kind::Array) && depth > KCPlistCodec::kMaxDepth)
        throw PlistError("Plist: nesting too deep");
    switch (kind) {
    case Kind::Int32:
        return Integer(parent, "integer", *value.TryGet<int32_t>());
    case Kind::UInt32:
        return Integer(parent, "uinteger", *value.TryGet<uint32_t>());
    case Kind::Int64:
        return Integer(parent, "integer", *value.TryGet<int64_t>());
    case Kind::Long:
        return Integer(parent, "integer", value.TryGet<PlistLong>()->value);
    case Kind::Int16:
        return Integer(parent, "integer", *value.TryGet<int16_t>());
    case Kind::Dict:
        return Dictionary(parent, *value.TryGet<gAnyDict>(), depth);
    case Kind::Text: {
        const std::string& text = *value.TryGet<std::string>();
        return AppendTextElement(parent, "string", text.data(), text.size());
    }
    case Kind::Array:
        return Array(parent, *value.TryGet<gAnyArray>(), depth);
    case Kind::Data:
        Base64EncodeInto(*value.TryGet<gAnyData>(), scratch_);
        return AppendTextElement(parent, "data", scratch_.data(), scratch_.size());
    case Kind::Double:
        return Real(parent, *value.TryGet<double>());
    case Kind::Float:
        return Real(parent, static_cast<double>(*value.TryGet<float>()));
    case Kind::Date:
        parent.append_child("date");
        return;
    case Kind::Bool:
        parent.append_child(*value.TryGet<bool>() ? "true" : "false");
        return;
    case Kind::Unknown:
        break;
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
    XmlWriter().Value(parent, value, 1);
}

void KCPlistCodec::WriteXmlDictionary(pugi::xml_node parent, const gAnyDict& dict)
{
    XmlWriter().Dictionary(parent, dict, 1);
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

// Sized once: four characters per group of three bytes (a final one or two
// bytes included), and CR LF after every complete line of groups.
void Base64EncodeInto(std::span<const uint8_t> bytes, std::string& text)
{
    const size_t groups = bytes.size() / 3;
    const size_t rest = bytes.size() % 3;
    text.resize(groups * 4 + groups / kGroupsPerLine * 2 + (rest ? 4 : 0));
    char* out = text.data();
    const uint8_t* in = bytes.data();
    for (size_t g = 1; g <= groups; ++g, in += 3) {
        const uint32_t triple = (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
        *out++ = kBase64Alphabet[(triple >> 18) & 63];
        *out++ = kBase64Alphabet[(triple >> 12) & 63];
        *out++ = kBase64Alphabet[(triple >> 6) & 63];
        *out++ = kBase64Alphabet[triple & 63];
        if (g % kGroupsPerLine == 0) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    if (rest == 0)
        return;
    const uint32_t v = (uint32_t{in[0]} << 16) | (rest == 2 ? uint32_t{in[1]} << 8 : 0);
    *out++ = kBase64Alphabet[(v >> 18) & 63];
    *out++ = kBase64Alphabet[(v >> 12) & 63];
    *out++ = rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    *out = '=';
}

std::string Base64Encode(std::span<const uint8_t> bytes)
{
    std::string text;
    Base64EncodeInto(bytes, text);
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
