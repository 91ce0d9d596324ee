#pragma once
// A label: wide text drawn literally with a text font at the control's
// position, anchored by a hot spot.
#include "engine/foundation/fonts/Font.h"
#include "engine/scene/gui/GuiObject.h"

#include <cstdint>
#include <string>

namespace KEL {

class KC_GUI_WLABEL : public KC_GUI_OBJECT {
public:
    // fontName is the BMFont XML document, fontTextureName its page.
    KC_GUI_WLABEL(int32_t id, const std::string& fontName, const std::string& fontTextureName,
                  const std::wstring& text);
    // Gives back a texture still held.
    ~KC_GUI_WLABEL() override;

    // Store the text and size the font's buffers for it (for UTF-8 text its
    // length in bytes).
    void SetText(const std::string& utf8);
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return text_; }
    void SetFontColor(uint32_t argb) { font_.SetColor(argb); }
    uint32_t GetFontColor() const { return font_.GetColor(); }
    // 0..8: where the text block sits against the control's position.
    void SetHotSpot(int32_t code) { font_.SetHotSpot(code); }
    int32_t GetHotSpot() const { return font_.GetHotSpot(); }
    // Replaces the font's line height once the font is loaded (0: none).
    void SetLineHeight(uint32_t height) { lineHeight_ = height; }

    // Only when visible: the text, never read as a format.
    void Draw() override;
    // The first restore gets the page texture and the font document and
    // lays the glyphs out; later ones only bind the texture again. Without
    // the document the label stays empty and holds no texture.
    void RestoreResources() override;
    void ReleaseResources() override;
    // The text colour keeps red, green and blue and takes this alpha.
    void SetAlpha(float alpha) override;

    bool IsFontLoaded() const { return fontLoaded_ != 0; }
    const KC_TEXT_FONT& GetFont() const { return font_; }

private:
    std::wstring text_;
    KC_TEXT_FONT font_;
    std::string fontName_;
    std::string fontTextureName_;
    uint32_t lineHeight_ = 0;
    uint8_t fontLoaded_ = 0;
};

} // namespace KEL
