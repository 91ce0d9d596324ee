/*
 * Draws wide text through a font that is a member of the label, with the control's transform as
 * its parent. The text can be set at any time, but glyphs exist only after a RestoreResources that
 * finds the font document. From then on release and restore only swap the page texture, and the
 * font holds the default texture in between.
 */
#include "engine/scene/controls/Label.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/controls/ControlSupport.h"

namespace KEL {

KC_GUI_WLABEL::KC_GUI_WLABEL(int32_t id, const std::string& fontName, const std::string& fontTextureName,
                             const std::wstring& text)
    : KC_GUI_OBJECT(id), fontName_(fontName), fontTextureName_(fontTextureName)
{
    typeCode_ = kGuiTypeWLabel;
    font_.SetParentTransform(transform_);
    font_.SetTexture(Controls::DefaultTexture());
    SetText(text);
}

KC_GUI_WLABEL::~KC_GUI_WLABEL()
{
    Controls::GiveBack(font_.GetTexture());
}

void KC_GUI_WLABEL::SetText(const std::string& utf8)
{
    text_ = Utf8ToWide(utf8);
    // The byte count is never less than the number of wide characters, so the buffers are large
    // enough: an accented letter of two bytes becomes one character.
    font_.Reserve(static_cast<uint32_t>(utf8.size()));
}

void KC_GUI_WLABEL::SetText(const std::wstring& text)
{
    text_ = text;
    font_.Reserve(static_cast<uint32_t>(text.size()));
}

void KC_GUI_WLABEL::Draw()
{
    if (visible_)
        font_.DrawTextLiteral(0.0f, 0.0f, text_);
}

void KC_GUI_WLABEL::RestoreResources()
{
    if (fontLoaded_) {
        // A texture still held is kept, so a second restore adds no second reference.
        if (!Controls::IsRealTexture(font_.GetTexture()))
            font_.SetTexture(Controls::GetTexture(fontTextureName_));
        return;
    }
    KCTexture* texture = Controls::GetTexture(fontTextureName_);
    pugi::xml_document* document = gResourceRepository ? gResourceRepository->GetXml(fontName_) : nullptr;
    if (!document) {
        // Nothing will draw with the page: its reference goes back, so the
        // entry can be collected.
        Controls::GiveBack(texture);
        return;
    }
    fontLoaded_ = 1;
    if (!font_.LoadFromXml(document, texture, static_cast<uint32_t>(text_.size()) + 1)) {
        Controls::GiveBack(texture);
        // Clearing the flag makes the next restore try the whole load again.
        fontLoaded_ = 0;
    } else if (lineHeight_ != 0) {
        font_.SetLineHeight(lineHeight_);
    }
    // The document is only needed during the load, so its reference goes back whether or not that
    // succeeded.
    gResourceRepository->Release(document);
}

void KC_GUI_WLABEL::ReleaseResources()
{
    if (!Controls::IsRealTexture(font_.GetTexture()))
        return;
    Controls::GiveBack(font_.GetTexture());
    font_.SetTexture(Controls::DefaultTexture());
}

void KC_GUI_WLABEL::SetAlpha(float alpha)
{
    KS_COLORf color(font_.GetColor());
    color.a = alpha;
    font_.SetColorf(color);
}

} // namespace KEL
