/*
 * Keeps one sprite under the mouse: loading names its texture, restoring and releasing pass
 * through to the sprite, and drawing reads the mouse position afresh on each call.
 */
#include "game/shell/cursor/Cursor.h"

#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/objects/Sprite.h"

#include <pugixml.hpp>

gcCursor::gcCursor() = default;

gcCursor::~gcCursor() = default;

bool gcCursor::LoadFromXml(const std::string& key)
{
    if (!KEL::gResourceRepository)
        return false;
    pugi::xml_document* document = KEL::gResourceRepository->GetXml(key);
    if (!document)
        return false;
    const std::string file = document->first_child().child("file").text().get();
    if (!sprite_)
        sprite_ = std::make_unique<KEL::G_SPRITE>(file);
    else
        sprite_->SetTextureName(file);
    // The pointer's tip is the picture's top-left pixel.
    sprite_->SetHotSpot(0, 0.0f, 0.0f);
    // `file` is a copied string, so the document can be given back here; nothing below needs its
    // nodes.
    KEL::gResourceRepository->Release(document);
    return true;
}

void gcCursor::RestoreTexture()
{
    if (sprite_)
        sprite_->RestoreTexture();
}

void gcCursor::ReleaseTexture()
{
    if (sprite_)
        sprite_->ReleaseTexture();
}

void gcCursor::Draw()
{
    // Before the first successful load, or without an input object, drawing does nothing.
    if (!enabled_ || !sprite_ || !KEL::gInput)
        return;
    const KEL::KS_POINT& mouse = KEL::gInput->mousePosition;
    sprite_->DrawAt(static_cast<float>(mouse.x), static_cast<float>(mouse.y), 0.0f, 1.0f, 1.0f);
}
