// layer: kel_resources
// Any bytes as editions.plist read through the repository, with an edition
// to select named by the input: the first byte's low five bits give the
// name's length and bit 5 whether one is selected; the name follows, the
// file after it. A malformed file raises the codec's error and leaves the
// editions empty; otherwise the result says whether the edition exists,
// the selection is a copy of its dictionary, and the editions are what the
// file's own bytes give (the repository's added zero byte left out, a
// packed file unpacked).
#include "engine/foundation/data/PlistCodec.h"
#include "engine/foundation/resources/EditionsConfig.h"
#include "engine/foundation/resources/PackedFile.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "tests/fuzz/FuzzResources.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace {

const char* const kKey = "fuzz editions.plist";
KEL::KCResourceRepository* gRepository = nullptr;
std::string gFile;

std::string AsXml(const KEL::gPlist& dictionary)
{
    pugi::xml_document document;
    KEL::KCPlistCodec::WriteXmlValue(document.append_child("plist"), KEL::gAny(dictionary.GetEntries()));
    std::ostringstream text;
    document.save(text);
    return text.str();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string resources = KelFuzz::PrepareResources();
    std::filesystem::create_directories(resources + "fuzz");
    gFile = resources + "fuzz/editions.plist";
    KelFuzz::WriteFile(gFile, nullptr, 0);
    gRepository = new KEL::KCResourceRepository;
    if (gRepository->Mount("fuzz") != 1)
        std::abort();
    KEL::gResourceRepository = gRepository;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t nameLength = data[0] & 0x1F;
    const bool named = (data[0] & 0x20) != 0;
    if (size < 1 + nameLength)
        return 0;
    const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    const uint8_t* file = data + 1 + nameLength;
    const size_t fileSize = size - 1 - nameLength;
    KelFuzz::WriteFile(gFile, file, fileSize);

    // A damaged packed file gives no bytes, which the reader takes as a
    // missing file.
    const bool readable = gRepository->GetData(kKey) != nullptr;
    gRepository->ReleaseByName(kKey);
    gRepository->CollectGarbage();

    KEL::KCEditionsConfig config;
    const std::optional<std::string_view> edition =
        named ? std::optional<std::string_view>(name) : std::nullopt;
    bool result = false;
    try {
        result = config.Load(kKey, edition);
    } catch (const KEL::PlistError&) {
        if (!config.GetEditions().GetEntries().empty() || !config.GetSelected().GetEntries().empty())
            std::abort();
        gRepository->CollectGarbage();
        return 0;
    }
    gRepository->CollectGarbage();
    if (gRepository->Find(kKey)->IsLoaded())
        std::abort();
    if (!readable) {
        if (result || !config.GetEditions().GetEntries().empty())
            std::abort();
        return 0;
    }

    const KEL::gPlist& editions = config.GetEditions();
    if (result != (!named || editions.Has(name)))
        std::abort();
    if (AsXml(config.GetSelected()) != AsXml(named && result ? editions.GetDict(name) : KEL::gPlist()))
        std::abort();

    // A packed file reaches the reader unpacked; any other file as it is.
    const bool packed = fileSize >= 6 && std::memcmp(file, KEL::KCPackedFile::kMagic, 6) == 0;
    if (!packed) {
        KEL::KCEditionsConfig direct;
        direct.LoadFromMemory(file, fileSize);
        if (AsXml(direct.GetEditions()) != AsXml(editions))
            std::abort();
    }
    return 0;
}
