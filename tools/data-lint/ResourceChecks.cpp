// The pictures and fonts the game takes at start-up and while it loads:
// the letter-box ears, the cursor, the loading screen and its splashes,
// the card faces and the font map.
#include "engine/foundation/resources/Paths.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/platform/Image.h"
#include "tools/data-lint/LintContext.h"

#include <filesystem>

namespace DataLint {

namespace {

namespace fs = std::filesystem;

// Each key is a folder, a space and a file name. FileOf turns this one into
// data/share/main/other/ears.xml for the reports.
const char kEarsKey[] = "data/share/main/other ears.xml";
const char kCursorKey[] = "data/share/main/other gCursor.xml";
const char kLoadingKey[] = "data/share/main/other screen_loading.xml";
const char kFacesKey[] = "data/share/main/other cards_faces.xml";
const char kFontsKey[] = "data/share/font fonts.xml";

// A required document: its root element, or an empty node after the miss.
pugi::xml_node Required(Context& context, const char* key, const char* what)
{
    const pugi::xml_document* document = context.Xml(key);
    if (!document) {
        // The miss is filed under the full path, with the bare file name, such as ears.xml, as its
        // name. In a partial run AddAbsent turns it into a note.
        context.AddAbsent(context.FileOf(key), fs::path(context.FileOf(key)).filename().string(),
                          std::string("missing or does not parse (") + what + ")");
        // An empty node tests as false, so the caller's if skips all further checks of this
        // document and its absence gives one entry instead of many.
        return {};
    }
    return document->document_element();
}

// Splash files are paths below Resources, read straight from the disk.
void CheckSplashes(Context& context, const std::string& file, const pugi::xml_node& splashes)
{
    const fs::path resources(KEL::GetPaths().GetResourcesPath());
    for (const pugi::xml_node splash : splashes.children()) {
        const std::string path = splash.child("FILE").text().get();
        // Comments and stray text between the elements are children too, and a splash without a
        // FILE text reads as an empty path; both are passed over.
        if (splash.type() != pugi::node_element || path.empty())
            continue;
        KEL::Platform::Image image;
        // Existence is tested first so that an absent file and an undecodable one get different
        // messages.
        if (!fs::exists(resources / path))
            context.AddMiss(file, path, "the splash file does not exist, so the splash is left out");
        else if (!KEL::Platform::LoadImageFile((resources / path).string(), image))
            context.AddMiss(file, path, "the splash does not decode");
    }
}

} // namespace

void CheckStartResources(Context& context)
{
    if (const pugi::xml_node ears = Required(context, kEarsKey, "the letter-box ears")) {
        for (const char* part : {"ear_tile", "ear_line"}) {
            if (!ears.child(part))
                context.AddMiss(context.FileOf(kEarsKey), part, "the ears have no sprite of that name");
        }
        context.CheckTree(context.FileOf(kEarsKey), ears);
    }
    if (const pugi::xml_node cursor = Required(context, kCursorKey, "the game cursor"))
        context.RequireTexture(context.FileOf(kCursorKey), cursor.child("file").text().get());
    if (const pugi::xml_node loading = Required(context, kLoadingKey, "the loading screen")) {
        const std::string file = context.FileOf(kLoadingKey);
        // Only these three parts go through the tree check; the splashes hold disk paths instead
        // of resource keys and are checked separately below.
        for (const char* part : {"background", "logo", "animation"})
            context.CheckTree(file, loading.child(part));
        CheckSplashes(context, file, loading.child("splashes"));
    }
    if (const pugi::xml_node faces = Required(context, kFacesKey, "the card faces")) {
        // A missing attribute reads as an empty string, which RequireTexture ignores, so comments
        // and faces without a file add no miss.
        for (const pugi::xml_node face : faces.children())
            context.RequireTexture(context.FileOf(kFacesKey), face.attribute("file").value());
    }
    if (const pugi::xml_node root = Required(context, kFontsKey, "the font map")) {
        const std::string file = context.FileOf(kFontsKey);
        // Records that the document was read, even if its fonts element turns out to be missing;
        // fontNames then stays empty.
        context.haveFontMap = true;
        // The font map reads the element `fonts` below the root element.
        const pugi::xml_node fonts = root.child("fonts");
        if (!fonts)
            context.AddMiss(file, "fonts", "the document has no element of that name, so the font map loads no font");
        // Looping over the empty node of a missing fonts element does nothing, so no early return
        // is needed after the miss.
        for (const pugi::xml_node font : fonts.children()) {
            if (font.type() != pugi::node_element)
                continue;
            // The name is kept even when the texture or description fails below, so fontNames
            // lists what the map declares, not what loads.
            context.fontNames.insert(font.attribute("name").value());
            context.RequireTexture(file, font.attribute("texture").value());
            context.RequireFont(file, font.attribute("xml").value());
        }
    }
}

} // namespace DataLint
