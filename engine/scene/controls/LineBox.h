#pragma once
// A one-line text input: a background image, an input area inside it
// (shrunk by four margins), and text drawn with a bitmap font. A left click
// inside the input area focuses it, one outside takes the focus away;
// while focused it edits on key-downs and blinks its caret.
#include "engine/scene/gui/GuiObject.h"

#include <cstdint>
#include <string>

namespace pugi {
class xml_node;
}

namespace KEL {

class KC_BITMAP_FONT;
class KC_QUAD;
struct KC_HIT_AREA;

class KC_GUI_LINEBOX : public KC_GUI_OBJECT {
public:
    // fontName is the XML document whose `font` element describes the
    // bitmap font; fontTextureName its page.
    KC_GUI_LINEBOX(int32_t id, const std::string& backgroundTextureName, const std::string& fontTextureName,
                   const std::string& fontName);
    // Gives back held textures; deletes the input area and its transform,
    // the background, the text transform and the font.
    ~KC_GUI_LINEBOX() override;

    // The defaults: margins 4, blink 0.5 s, no length or width limit, no
    // focus flags, empty text.
    void Reset();

    const std::wstring& GetText() const { return text_; }
    // Taken when it fits: no longer than the maximum length, no wider than
    // the input area and the maximum width; the caret goes to 0. Before the
    // font exists (the first restore) the text is kept and tried then.
    void SetText(const std::wstring& text);
    // 0 means unlimited.
    void SetMaxLength(int32_t length);
    void SetMaxWidth(int32_t width);
    void SetRefusedChars(const std::wstring& characters) { refused_ = characters; }
    bool IsCharAllowed(wchar_t character) const;
    // From the next frame on; the font is made in it when it comes later.
    void SetFontColor(const KS_COLOR& color);
    const KS_COLOR& GetFontColor() const { return fontColor_; }
    // The caret's blink half-period; restarts the blink with the caret shown.
    void SetCaretBlinkTime(float seconds);
    // Left clicks no longer move the focus; the owner gives it.
    void SetKeepFocus(bool keep) { keepFocus_ = keep ? 1 : 0; }
    void SetInputArea(float left, float top, float right, float bottom);
    // Hot-spot codes: 0, 3, 6 left; 1, 4, 7 centre; 2, 5, 8 right. Before the
    // font exists the code is kept and applied then.
    void SetAlignment(int32_t code);

    // The caret blinks only while focused.
    KS_GUI_EVENT* Update() override;
    // Only when visible, once made: the background, then the text.
    void Draw() override;
    // A left press moves the focus (7 when it lands here); other keys edit
    // while focused: backspace, the arrows, delete, and typed characters
    // (10). Control characters and characters the font has no glyph for
    // are never inserted.
    KS_GUI_EVENT* OnMouseDown() override;
    KS_GUI_EVENT* OnMouseMove() override;
    // The first restore makes the background, the input area and (with its
    // document) the font; later ones bind the textures again.
    void RestoreResources() override;
    void ReleaseResources() override;
    void SetAlpha(float alpha) override;

    int32_t GetCaret() const { return caret_; }
    int32_t GetMaxLength() const { return maxLength_; }
    int32_t GetMaxWidth() const { return maxWidth_; }
    float GetCaretBlinkTime() const { return blinkTime_; }
    bool IsCaretShown() const { return caretShown_ != 0; }
    int32_t GetAlignment() const { return alignment_; }
    KC_HIT_AREA* GetInputArea() const { return inputArea_; }
    KC_BITMAP_FONT* GetFont() const { return font_; }
    KC_QUAD* GetBackground() const { return background_; }
    const KS_TRANSFORM3* GetTextTransform() const { return textTransform_; }

private:
    void CreateResources(KCTexture* backgroundTexture, const pugi::xml_node* fontElement, KCTexture* fontTexture);
    bool CanInsert(int key, wchar_t character) const;
    void Edit(int key, wchar_t character);
    void DrawText();

    float margins_[4] = {4.0f, 4.0f, 4.0f, 4.0f}; // left, top, right, bottom
    int32_t letterSpacing_ = 0;
    std::wstring text_;
    std::wstring refused_;
    KC_HIT_AREA* inputArea_ = nullptr;
    KS_TRANSFORM3* inputTransform_ = nullptr;
    KC_BITMAP_FONT* font_ = nullptr;
    KC_QUAD* background_ = nullptr;
    std::string backgroundTextureName_;
    std::string fontTextureName_;
    std::string fontName_;
    KS_COLOR fontColor_;
    KS_TRANSFORM3* textTransform_ = nullptr;
    int32_t alignment_ = 3;
    int32_t caret_ = 0;
    int32_t maxLength_ = -1;         // compared as unsigned
    int32_t maxWidth_ = 2147483647;
    uint8_t caretShown_ = 1;
    uint8_t focusOnHover_ = 0;
    uint8_t keepFocus_ = 0;
    float blinkTime_ = 0.5f;
    float blinkCountdown_ = 0.5f;
    uint8_t ownsFont_ = 1;
    uint8_t created_ = 0;
    // What was given before the font existed.
    std::wstring pendingText_;
    int32_t pendingAlignment_ = -1;
    uint8_t hasPendingText_ = 0;
};

} // namespace KEL
