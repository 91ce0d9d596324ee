// layer: kel_foundation
// The XML property-list reader on arbitrary text. Whatever it accepts must
// write in both forms, and the binary form must read back to the same bytes.
#include "engine/foundation/data/PlistCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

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

    pugi::xml_document document;
    KEL::KCPlistCodec::WriteXmlValue(document.append_child("plist"), KEL::gAny(dict));
    std::ostringstream text;
    document.save(text, "\t");

    const std::vector<uint8_t> file = KEL::KCPlistCodec::WriteBinary(KEL::gAny(dict));
    KEL::gAnyDict back;
    KEL::KCPlistCodec::Read(file.data(), file.size(), back);
    if (KEL::KCPlistCodec::WriteBinary(KEL::gAny(back)) != file)
        std::abort();
    return 0;
}
