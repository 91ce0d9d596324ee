#pragma once
// Property lists, XML and binary ("bplist00"), to and from trees of gAny.
//
// Every failure raises PlistError carrying one fixed message; decoding then
// stops and the target dictionary keeps what it held. Decoding is bounded:
// containers may nest at most kMaxDepth levels, a binary container that
// refers to itself fails, and the decoded tree may not grow out of all
// proportion to the input (binary objects can be shared).
#include "engine/foundation/core/Any.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace KEL {

class KCBinaryWriter;

// The codec's error; what() is the message exactly.
class PlistError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KCPlistCodec {
public:
    // Deepest nesting of containers that is read or written (the root
    // dictionary is level 1).
    static constexpr int kMaxDepth = 512;

    // Decodes a whole property list (binary when the data begins with
    // "bplist00", else XML) whose root must be a dictionary, and replaces
    // the target with it.
    static void Read(const void* data, size_t size, gAnyDict& target);

    // Decodes the node's first child, which must be a dict, into the target.
    static void ReadXmlNode(const pugi::xml_node& node, gAnyDict& target);

    // XML element to value, by the element's name.
    static gAny DecodeXmlValue(const pugi::xml_node& element);
    // The key/value children of a dict element.
    static gAnyDict DecodeXmlDictionary(const pugi::xml_node& element);

    // Appends the value's element (and its children) under the parent.
    static void WriteXmlValue(pugi::xml_node parent, const gAny& value);
    // The same for a dictionary held outside a gAny: its dict element,
    // written from the entries where they are (no copy).
    static void WriteXmlDictionary(pugi::xml_node parent, const gAnyDict& dict);

    // --- binary form ---

    struct Trailer {
        uint8_t offsetSize = 0;
        uint8_t referenceSize = 0;
        uint64_t objectCount = 0;
        uint64_t topObject = 0;
        uint64_t offsetTableOffset = 0;
    };

    // The trailer from the last 32 bytes. Offset and reference sizes must
    // be 1 to 8. The top object is the root that Read decodes; this system
    // writes it as 0.
    static Trailer DecodeTrailer(std::span<const uint8_t> file);

    // The object offsets: count entries of offsetSize bytes, big-endian.
    static std::vector<uint64_t> DecodeOffsetTable(std::span<const uint8_t> table, uint8_t offsetSize,
                                                   uint64_t count);

    // The sub-range; "Out of bounds getRange" when it reaches past the end.
    static std::span<const uint8_t> GetRange(std::span<const uint8_t> bytes, uint64_t start, uint64_t length);

    // Objects the binary form needs for the value: containers count
    // themselves, their items and (dictionaries) their keys.
    static uint64_t CountValues(const gAny& value);

    // The whole binary file of the value.
    static std::vector<uint8_t> WriteBinary(const gAny& value);

    // WriteBinary, then the file's length (4 bytes, little-endian) and the
    // file to the stream.
    static void WriteBinaryToStream(std::ostream& stream, const gAny& value);
    static void WriteBinaryToStream(KCBinaryWriter& writer, const gAny& value);

private:
    static gAny DecodeBinary(std::span<const uint8_t> file);
};

// Base64 with the standard alphabet. The encoder breaks the text with CR LF
// after every 72 characters; the decoder skips characters outside the
// alphabet and stops at the first "=".
std::vector<uint8_t> Base64Decode(std::string_view text);
std::string Base64Encode(std::span<const uint8_t> bytes);
// The same into the text, replacing what it held (its memory is reused).
void Base64EncodeInto(std::span<const uint8_t> bytes, std::string& text);

} // namespace KEL
