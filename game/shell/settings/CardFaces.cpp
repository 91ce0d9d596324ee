/*
 * Copies card-face ids and file names from an XML resource into the game-wide map, after which the
 * document is no longer needed.
 */
#include "game/shell/settings/CardFaces.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

namespace {
constexpr const char* kCardFacesKey = "data/share/main/other cards_faces.xml";
}

void LoadCardFaces()
{
    if (!KEL::gResourceRepository)
        return;
    pugi::xml_document* document = KEL::gResourceRepository->GetXml(kCardFacesKey);
    if (!document)
        return;
    std::map<int32_t, std::string>& faces = GetCardFaces();
    for (const pugi::xml_node& face : document->document_element().children()) {
        if (face.type() != pugi::node_element)
            continue;
        const int32_t id = KEL::StringToInt(face.attribute("id").value());
        // An existing id is left alone, so loading twice changes no entry.
        faces.emplace(id, face.attribute("file").value());
    }
    // Given back only after the loop, which reads the document's nodes.
    KEL::gResourceRepository->Release(document);
}
