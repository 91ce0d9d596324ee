#pragma once
// The game's own mouse pointer: a sprite whose top-left corner follows the
// mouse, drawn last in every frame so that it lies above everything. The
// game object owns one, loads it from gCursor.xml while loading and turns
// it on or off with the current player's cursor option.
//
//     gcCursor cursor;
//     cursor.LoadFromXml("data/share/main/other gCursor.xml");
//     cursor.RestoreTexture();
//     every frame, last: cursor.Draw();
#include <memory>
#include <string>

namespace KEL {
class G_SPRITE;
}

class gcCursor {
public:
    // Enabled, no sprite.
    gcCursor();
    ~gcCursor();
    gcCursor(const gcCursor&) = delete;
    gcCursor& operator=(const gcCursor&) = delete;

    // The text of the root's child `file` names the texture (the root's tag
    // is not checked); a first call makes the sprite, a later one renames
    // its texture (fetched at once when a real texture is held). The hot
    // spot is the upper-left corner. False when the repository has no such
    // document.
    bool LoadFromXml(const std::string& key);
    void RestoreTexture();
    void ReleaseTexture();

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    // Null until the first LoadFromXml.
    KEL::G_SPRITE* GetSprite() const { return sprite_.get(); }

    // When enabled and loaded: the sprite at the input state's mouse
    // position (design pixels), unturned, at scale 1.
    void Draw();

private:
    bool enabled_ = true;
    std::unique_ptr<KEL::G_SPRITE> sprite_;
};
