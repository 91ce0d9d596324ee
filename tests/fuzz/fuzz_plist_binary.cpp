// layer: kel_foundation
// The binary property-list reader on arbitrary bytes. Whatever it accepts
// must write back, and what is written must read back to the same bytes.
#include "engine/foundation/data/PlistCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> WriteAndReadBack(const KEL::gAnyDict& dict)
{
    std::vector<uint8_t> file = KEL::KCPlistCodec::WriteBinary(KEL::gAny(dict));
    KEL::gAnyDict back;
    KEL::KCPlistCodec::Read(file.data(), file.size(), back);
    return KEL::KCPlistCodec::WriteBinary(KEL::gAny(back));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs without the header get it, so that every input takes the
    // binary path.
    std::vector<uint8_t> input;
    if (size < 8 || std::memcmp(data, "bplist00", 8) != 0)
        input.assign({'b', 'p', 'l', 'i', 's', 't', '0', '0'});
    input.insert(input.end(), data, data + size);

    KEL::gAnyDict dict;
    try {
        KEL::KCPlistCodec::Read(input.data(), input.size(), dict);
    } catch (const KEL::PlistError&) {
        return 0;
    }
    const std::vector<uint8_t> first = KEL::KCPlistCodec::WriteBinary(KEL::gAny(dict));
    if (WriteAndReadBack(dict) != first)
        std::abort();

    pugi::xml_document document;
    KEL::KCPlistCodec::WriteXmlValue(document.append_child("plist"), KEL::gAny(dict));
    return 0;
}
