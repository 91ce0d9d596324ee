/*
 * Edits and draws a single line of text over a background image. The constructor sets only
 * defaults; the first restore that gets a background texture makes the quad, the input area and,
 * with its document, the font, and text or alignment given earlier waits in the pending fields
 * until then. Presses decide the focus, key-downs go through Edit with CanInsert as its filter,
 * and Update runs the blink that DrawText reads. caret_ stays between 0 and the length of text_.
 */
#include "engine/scene/controls/LineBox.h"

#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/core/HotSpot.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/controls/ControlSupport.h"
#include "engine/scene/gui/HitArea.h"
#include "engine/scene/objects/Mesh.h"
#include "engine/scene/text/BitmapFont.h"

#include <pugixml.hpp>

#include <cstdint>

namespace KEL {

namespace {

constexpr int32_t kFontCapacity = 600;
// The key codes are compared with the input's last key; kTab is compared with the typed character
// instead.
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kLeftArrow = 37;
constexpr int kRightArrow = 39;
constexpr int kDelete = 46;
constexpr wchar_t kCaret = L'|';

// C0 and C1 control characters and DEL: they have no place in a line of
// text.
bool IsControlCharacter(wchar_t ch)
{
    const auto code = static_cast<uint32_t>(ch);
    return code <= 0x1F || (code >= 0x7F && code <= 0x9F);
}

} // namespace

KC_GUI_LINEBOX::KC_GUI_LINEBOX(int32_t id, const std::string& backgroundTextureName,
                               const std::string& fontTextureName, const std::string& fontName)
    : KC_GUI_OBJECT(id), backgroundTextureName_(backgroundTextureName), fontTextureName_(fontTextureName),
      fontName_(fontName)
{
    Reset();
}

KC_GUI_LINEBOX::~KC_GUI_LINEBOX()
{
    // Must run before the deletes, because it reaches the textures through the font and the
    // background.
    ReleaseResources();
    delete inputTransform_;
    delete inputArea_;
    delete background_;
    delete textTransform_;
    if (ownsFont_)
        delete font_;
}

void KC_GUI_LINEBOX::Reset()
{
    typeCode_ = kGuiTypeLineBox;
    if (!textTransform_)
        textTransform_ = new KS_TRANSFORM3;
    blinkTime_ = 0.5f;
    caretShown_ = 1;
    blinkCountdown_ = 0.5f;
    // In the constructor there is no input area yet, so this only stores the margins; on a
    // finished box it also resizes the area.
    SetInputArea(4.0f, 4.0f, 4.0f, 4.0f);
    maxLength_ = -1;
    maxWidth_ = 2147483647;
    focusOnHover_ = 0;
    keepFocus_ = 0;
    text_.clear();
    caret_ = 0;
}

void KC_GUI_LINEBOX::SetText(const std::wstring& text)
{
    if (!font_ || !inputArea_) {
        pendingText_ = text;
        hasPendingText_ = 1;
        return;
    }
    const int64_t width = font_->GetTextWidth(text);
    // Compared as unsigned, a maximum of -1 becomes 4294967295 and so sets no limit. Text that
    // fails a test leaves the old text and caret as they were.
    if (static_cast<uint64_t>(text.size()) > static_cast<uint32_t>(maxLength_) ||
        static_cast<float>(width) > inputArea_->width || width > maxWidth_)
        return;
    text_ = text;
    caret_ = 0;
}

void KC_GUI_LINEBOX::SetMaxLength(int32_t length)
{
    maxLength_ = length == 0 ? -1 : length;
}

void KC_GUI_LINEBOX::SetMaxWidth(int32_t width)
{
    maxWidth_ = width == 0 ? 2147483647 : width;
}

bool KC_GUI_LINEBOX::IsCharAllowed(wchar_t character) const
{
    return refused_.find(character) == std::wstring::npos;
}

void KC_GUI_LINEBOX::SetFontColor(const KS_COLOR& color)
{
    fontColor_ = color;
    if (font_)
        font_->SetColor(color.ToARGB());
}

void KC_GUI_LINEBOX::SetCaretBlinkTime(float seconds)
{
    blinkTime_ = seconds;
    blinkCountdown_ = seconds;
    caretShown_ = 1;
}

void KC_GUI_LINEBOX::SetInputArea(float left, float top, float right, float bottom)
{
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
    if (!inputArea_)
        return;
    // The background is centred on the control, so uneven margins also shift the area's middle.
    // With a width of 100, left 10 and right 4, the area is 86 wide and its middle moves by 3,
    // which puts its edges at -40 and 46.
    inputArea_->SetHeight(background_->GetHeight() - top - bottom);
    inputArea_->SetWidth(background_->GetWidth() - left - right);
    inputTransform_->position.x = (left - right) / 2.0f;
    inputTransform_->position.y = (top - bottom) / 2.0f;
    // The text's start depends on the area's width, so it is worked out again.
    SetAlignment(alignment_);
}

void KC_GUI_LINEBOX::SetAlignment(int32_t code)
{
    if (!font_ || !inputArea_) {
        pendingAlignment_ = code;
        return;
    }
    // The text starts half the font's spacing in from the input area's edge.
    const float inset = static_cast<float>(font_->GetSpacing()) / 2.0f;
    const float halfWidth = inputArea_->width / 2.0f;
    // Only the horizontal part of a code counts: each column is stored as its middle-row code 3, 4
    // or 5, which DrawText hands to the font as hot spot. With a width of 200 and a spacing of 4,
    // left text starts at 2 - 100 = -98. Other codes change nothing.
    switch (code) {
    case 0: case 3: case 6:
        textTransform_->SetPosition(inset - halfWidth, 0.0f, 0.0f);
        alignment_ = 3;
        break;
    case 2: case 5: case 8:
        textTransform_->SetPosition(inset + halfWidth, 0.0f, 0.0f);
        alignment_ = 5;
        break;
    case 1: case 4: case 7:
        textTransform_->SetPosition(0.0f, 0.0f, 0.0f);
        alignment_ = 4;
        break;
    default:
        break;
    }
}

KS_GUI_EVENT* KC_GUI_LINEBOX::Update()
{
    if (focused_) {
        // The countdown runs only while focused. The frame that finds it used up reloads it and
        // flips the caret.
        if (blinkCountdown_ > 0.0f) {
            blinkCountdown_ -= gFrameDelta.load(std::memory_order_relaxed);
        } else {
            blinkCountdown_ = blinkTime_;
            caretShown_ = caretShown_ ? 0 : 1;
        }
    } else {
        caretShown_ = 0;
    }
    return nullptr;
}

KS_GUI_EVENT* KC_GUI_LINEBOX::OnMouseDown()
{
    event_.type = kGuiEventNone;
    // With keepFocus_ set, a left press does not touch the focus and is handled like any other
    // key-down.
    if (Controls::LeftPressed() && !keepFocus_) {
        focused_ = inputArea_ && inputArea_->Contains(mouseX_, mouseY_) ? 1 : 0;
        if (focused_)
            event_.type = kGuiEventPress;
    } else if (focused_ && gInput) {
        Edit(gInput->lastKey, gInput->text[0]);
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

void KC_GUI_LINEBOX::Edit(int key, wchar_t ch)
{
    // Any key shows the caret and restarts its blink, so it stays visible while the user types or
    // moves it.
    if (key != 0) {
        blinkCountdown_ = blinkTime_;
        caretShown_ = 1;
    }
    const auto length = static_cast<int32_t>(text_.size());
    switch (key) {
    case kBackspace:
        // The bounds checks here and below keep the caret inside the text. In "abc" with the caret
        // at 2, backspace removes the b and leaves the caret at 1, while delete removes the c and
        // leaves it at 2.
        if (caret_ > 0) {
            text_.erase(static_cast<size_t>(caret_ - 1), 1);
            --caret_;
        }
        break;
    case kLeftArrow:
        if (caret_ > 0)
            --caret_;
        break;
    case kRightArrow:
        if (caret_ < length)
            ++caret_;
        break;
    case kDelete:
        if (caret_ < length)
            text_.erase(static_cast<size_t>(caret_), 1);
        break;
    default:
        if (CanInsert(key, ch)) {
            text_.insert(static_cast<size_t>(caret_), 1, ch);
            ++caret_;
            event_.type = kGuiEventChange;
        }
        break;
    }
}

bool KC_GUI_LINEBOX::CanInsert(int key, wchar_t ch) const
{
    if (!font_ || !inputArea_ || ch == 0 || ch == kTab)
        return false;
    // The same unsigned comparison as in SetText, so -1 again means no limit.
    if (static_cast<uint64_t>(text_.size()) >= static_cast<uint32_t>(maxLength_))
        return false;
    const int64_t width = font_->GetTextWidth(text_);
    if (width >= maxWidth_ || IsNonTextKey(key) || !IsCharAllowed(ch))
        return false;
    // What the font would draw as '?' (and not count in the widths) stays
    // out, and so do control characters.
    if (IsControlCharacter(ch) || !font_->FindGlyph(ch))
        return false;
    // Asks for room for the new character twice, so a margin of one such character stays free.
    // With a text width of 80, an advance of 8 and no letter spacing, 96 is needed: an area 96
    // wide refuses the character, one 97 wide takes it.
    const int64_t needed = width + 2 * (static_cast<int64_t>(font_->GetCharAdvance(ch)) + letterSpacing_);
    if (!(inputArea_->width > static_cast<float>(needed)))
        return false;
    return caret_ <= static_cast<int32_t>(text_.size());
}

KS_GUI_EVENT* KC_GUI_LINEBOX::OnMouseMove()
{
    event_.type = kGuiEventNone;
    if (focusOnHover_) {
        focused_ = 1;
        event_.type = kGuiEventTakeFocus;
    }
    return event_.type != kGuiEventNone ? &event_ : nullptr;
}

void KC_GUI_LINEBOX::Draw()
{
    if (!created_ || !visible_)
        return;
    background_->DrawWorld();
    if (font_)
        DrawText();
}

// The glyph quad follows the text transform for this draw only, with the
// alignment as the font's hot spot.
void KC_GUI_LINEBOX::DrawText()
{
    KS_TRANSFORM3 anchor = textTransform_->GetWorld();
    // The copy is already in world space, so a parent left on it would be applied a second time.
    anchor.parent = nullptr;
    KS_TRANSFORM3& glyph = font_->GetGlyphTransform();
    glyph.parent = &anchor;
    const int32_t savedHotSpot = font_->GetHotSpot();
    font_->SetHotSpot(alignment_);

    const float x0 = static_cast<float>(font_->GetAlignOffset(text_));
    const float y = -static_cast<float>(Controls::IntegerPart(margins_[3]));
    float sum = 0.0f;
    for (size_t i = 0; i < text_.size(); ++i) {
        // The caret is drawn before the character at its index and adds nothing to sum, so the
        // text does not shift as it blinks. After advances of 8 and 6 without spacing, a caret at
        // 2 is drawn at x0 + 12.
        if (static_cast<int32_t>(i) == caret_ && caretShown_)
            font_->DrawChar(kCaret, x0 + sum - 2.0f, y);
        const int32_t advance = font_->DrawChar(text_[i], x0 + sum, y);
        sum += static_cast<float>(advance) + static_cast<float>(letterSpacing_);
    }
    // The loop never reaches the index past the last character, so a caret at the end, or in an
    // empty text, is drawn here.
    if (caret_ == static_cast<int32_t>(text_.size()) && caretShown_)
        font_->DrawChar(kCaret, x0 + sum - 2.0f, y);

    font_->SetHotSpot(savedHotSpot);
    // The anchor is a local variable, so the glyph must not keep a pointer to it after the return.
    glyph.parent = nullptr;
}

void KC_GUI_LINEBOX::RestoreResources()
{
    if (created_) {
        Controls::Rebind(*background_, backgroundTextureName_);
        if (font_)
            Controls::Rebind(font_->GetGlyphQuad(), fontTextureName_);
    } else {
        KCTexture* backgroundTexture = Controls::GetTexture(backgroundTextureName_);
        KCTexture* fontTexture = Controls::GetTexture(fontTextureName_);
        pugi::xml_document* document = gResourceRepository ? gResourceRepository->GetXml(fontName_) : nullptr;
        if (document) {
            const pugi::xml_node fontElement = document->child("font");
            CreateResources(backgroundTexture, &fontElement, fontTexture);
            // Only after CreateResources, which reads an element that belongs to this document.
            gResourceRepository->Release(document);
        } else {
            // Without its description the box has no font: it shows its
            // background, and the page goes back.
            Controls::GiveBack(fontTexture);
            CreateResources(backgroundTexture, nullptr, nullptr);
        }
    }
    SetAlpha(alpha_);
}

void KC_GUI_LINEBOX::CreateResources(KCTexture* backgroundTexture, const pugi::xml_node* fontElement,
                                     KCTexture* fontTexture)
{
    // Without a background nothing is made and created_ stays 0, so the next restore starts over.
    if (!backgroundTexture) {
        Controls::GiveBack(fontTexture);
        return;
    }
    created_ = 1;
    if (fontElement) {
        font_ = new KC_BITMAP_FONT(*fontElement, fontTexture, kFontCapacity);
        font_->SetColor(fontColor_.ToARGB());
        font_->SetLetterSpacing(letterSpacing_);
    }
    background_ = new KC_QUAD(backgroundTexture, transform_);
    // The margin arithmetic in SetInputArea relies on the background being centred on the control.
    background_->SetHotSpot(kHotSpotMiddle, 0.0f, 0.0f);
    // The input area follows the control from its middle. Its own frame
    // carries no scale or turn of its own, which the control's already
    // gives it through the parent.
    inputTransform_ = new KS_TRANSFORM3(*transform_);
    inputTransform_->scale = KS_VEC3f(1.0f, 1.0f, 1.0f);
    inputTransform_->rotation = KS_VEC3f();
    inputTransform_->parent = transform_;
    // Starts at the background's full size; the SetInputArea call below shrinks it by the margins.
    inputArea_ = new KC_HIT_AREA(KC_HIT_AREA::kRectangle, inputTransform_, background_->GetWidth(),
                                 background_->GetHeight());
    textTransform_->parent = inputTransform_;
    textTransform_->SetPosition(10.0f - inputArea_->width / 2.0f, 0.0f, 0.0f);
    alignment_ = 3;
    SetInputArea(margins_[0], margins_[1], margins_[2], margins_[3]);
    if (!font_)
        return;
    // Waiting text comes after the margins are applied, since SetText measures it against the
    // final input area. Text that does not fit is dropped, because the pending fields are cleared
    // either way.
    if (pendingAlignment_ >= 0)
        SetAlignment(pendingAlignment_);
    if (hasPendingText_)
        SetText(pendingText_);
    hasPendingText_ = 0;
    pendingText_.clear();
    pendingAlignment_ = -1;
}

void KC_GUI_LINEBOX::ReleaseResources()
{
    // Only the textures go; the objects, text and caret stay for the next restore. The null checks
    // let this run before the first restore and from the destructor.
    if (font_)
        Controls::Unbind(font_->GetGlyphQuad());
    if (background_)
        Controls::Unbind(*background_);
}

void KC_GUI_LINEBOX::SetAlpha(float alpha)
{
    // Before the objects exist this does nothing; RestoreResources applies alpha_ once they are
    // made.
    if (background_)
        background_->SetAlpha(alpha);
    if (font_)
        font_->SetAlpha(alpha);
}

} // namespace KEL
