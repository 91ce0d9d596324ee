/*
 * Keeps the texture counting of the controls in one place: a mesh holds either a real texture,
 * which stands for one repository reference, or the renderer's default one, which stands for none.
 * Rebind and Unbind move a mesh between these two states, and IsRealTexture is the test both rely
 * on. The input and hook helpers give a neutral result when their global or hook is null.
 */
#include "engine/scene/controls/ControlSupport.h"

#include "engine/foundation/core/Callback.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/objects/Mesh.h"

#include <cmath>

namespace KEL::Controls {

KCTexture* DefaultTexture()
{
    return gRenderer ? gRenderer->GetDefaultTexture() : nullptr;
}

bool IsRealTexture(const KCTexture* texture)
{
    return texture && texture != DefaultTexture();
}

KCTexture* GetTexture(const std::string& name)
{
    if (!gResourceRepository)
        return DefaultTexture();
    return gResourceRepository->GetTexture(name);
}

void GiveBack(KCTexture* texture)
{
    if (IsRealTexture(texture) && gResourceRepository)
        gResourceRepository->ReleaseTexture(texture);
}

void Rebind(KC_MESH& mesh, const std::string& name)
{
    if (IsRealTexture(mesh.texture))
        return;
    mesh.SetTexture(GetTexture(name));
}

void Unbind(KC_MESH& mesh)
{
    if (!IsRealTexture(mesh.texture))
        return;
    // The reference goes back first, while the mesh still names the texture.
    GiveBack(mesh.texture);
    mesh.SetTexture(DefaultTexture());
}

bool LeftPressed()
{
    return gInput && gInput->IsPressed(1);
}

bool LeftReleased()
{
    return gInput && gInput->IsReleased(1);
}

KS_VEC2f MousePosition()
{
    if (!gInput)
        return {};
    return {static_cast<float>(gInput->mousePosition.x), static_cast<float>(gInput->mousePosition.y)};
}

int32_t IntegerPart(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float this limit rounds up to 2147483648, so the largest value that reaches the cast is
    // 2147483520, which fits.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

void Invoke(const KCCallback* hook, const void* control)
{
    if (hook)
        KCCallback::Invoke(hook, reinterpret_cast<uintptr_t>(control));
}

} // namespace KEL::Controls
