#pragma once
// What every control does the same way: textures by name from the
// repository and back, the renderer's default texture that a drawable holds
// while it has no real one, the left mouse button of this frame, and whole
// pixels from floats that may come from data.
#include "engine/foundation/core/BaseTypes.h"

#include <cstdint>
#include <string>

namespace KEL {

class KCCallback;
class KCTexture;
class KC_MESH;

namespace Controls {

// The renderer's default texture (null without a renderer).
KCTexture* DefaultTexture();
// Any texture other than the default one (and not null).
bool IsRealTexture(const KCTexture* texture);
// The repository's texture for the name, one reference counted on a real
// one; the default texture when the repository has none.
KCTexture* GetTexture(const std::string& name);
// One reference back to the repository; nothing for the default texture.
void GiveBack(KCTexture* texture);

// A mesh that holds the default texture gets the named one; a mesh that
// holds a real texture keeps it, so restoring twice counts once.
void Rebind(KC_MESH& mesh, const std::string& name);
// A real texture goes back to the repository and the default one takes its
// place.
void Unbind(KC_MESH& mesh);

// The left mouse button went down (up) this frame.
bool LeftPressed();
bool LeftReleased();
// The input state's mouse position, (0, 0) without one.
KS_VEC2f MousePosition();

// The integer part, with NaN as 0 and values beyond 32 bits at the ends of
// the range, so numbers from data never convert out of range.
int32_t IntegerPart(float value);

// Invokes a hook with the control as its argument (a null hook does
// nothing).
void Invoke(const KCCallback* hook, const void* control);

} // namespace Controls
} // namespace KEL
