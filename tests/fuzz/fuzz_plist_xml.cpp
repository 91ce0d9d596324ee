// layer: kel_foundation
// The XML property-list reader on arbitrary text. Whatever it accepts must
// write as XML. It must write in the binary form too, and read back to the
// same bytes, except for the one tree the binary form has no encoding for:
// one that holds an unsigned integer, which the binary writer refuses with
// its "Can't serialize" message and nothing else.
#include "engine/foundation/data/PlistCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kUnsignedRefusal = "Plist Error: Can't serialize type unsigned int";

bool HoldsUnsigned(const KEL::gAny& value)
{
    if (value.Is<uint32_t>())
        return true;
    if (const auto* items = value.TryGet<KEL::gAnyArray>()) {
        for (const KEL::gAny& item : *items) {
            if (HoldsUnsigned(item))
                return true;
        }
    }
    if (const auto* dict = value.TryGet<KEL::gAnyDict>()) {
        for (const auto& entry : *dict) {
            if (HoldsUnsigned(entry.second))
                return true;
        }
    }
    return false;
}

// The binary file of the tree; empty when the writer refused an unsigned
// integer, as it must for such a tree.
std::vector<uint8_t> WriteBinaryOrRefuseUnsigned(const KEL::gAny& tree)
{
    const bool holdsUnsigned = HoldsUnsigned(tree);
    std::vector<uint8_t> file;
    try {
        file = KEL::KCPlistCodec::WriteBinary(tree);
    } catch (const KEL::PlistError& e) {
        if (holdsUnsigned && e.what() == kUnsignedRefusal)
            return {};
        throw;
    }
    if (holdsUnsigned)
        std::abort(); // an unsigned integer written as something else
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The binary reader has a target of its own.
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0)
        return 0;

    KEL::gAnyDict dict;
    try {
        KEL::KCPlistCodec::Read(data, size, dict);
    } catch (const KEL::PlistError&) {
        return 0;
    }
    const KEL::gAny tree(std::move(dict));

    pugi::xml_document document;
    KEL::KCPlistCodec::WriteXmlValue(document.append_child("plist"), tree);
    std::ostringstream text;
    document.save(text, "\t");

    const std::vector<uint8_t> file = WriteBinaryOrRefuseUnsigned(tree);
    if (file.empty())
        return 0;
    KEL::gAnyDict back;
    KEL::KCPlistCodec::Read(file.data(), file.size(), back);
    if (KEL::KCPlistCodec::WriteBinary(KEL::gAny(back)) != file)
        std::abort();
    return 0;
}
