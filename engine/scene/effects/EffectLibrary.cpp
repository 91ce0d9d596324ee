/*
 * Builds a map of particle drawers from an XML root and passes starts, stops and per-frame calls
 * on to them. LoadFromXml makes each drawer through the registry and keeps it only once its own
 * LoadEffect succeeds. The map owns the drawers, so the pointers Find returns are borrowed and
 * must not be deleted.
 */
#include "engine/scene/effects/EffectLibrary.h"

#include <pugixml.hpp>

namespace KEL {

KCParticles* CreateParticleDrawer(const std::string& typeName)
{
    return KCParticleDrawerRegistry::Get().Create(typeName);
}

bool KCEffectLibrary::LoadFromXml(const pugi::xml_node& root)
{
    if (!root)
        return false;
    for (const pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.attribute("name").value();
        std::unique_ptr<KCParticles> drawer(CreateParticleDrawer(child.child("system").attribute("type").value()));
        // A drawer rejected here is deleted by its unique_ptr, and loading goes on with the next
        // child.
        if (!drawer || !drawer->LoadEffect(child))
            continue;
        // For a name already present, emplace adds nothing and the new drawer is deleted.
        effects_.emplace(name, std::move(drawer));
    }
    return true;
}

KCParticles* KCEffectLibrary::Find(const std::string& name) const
{
    const auto it = effects_.find(name);
    return it == effects_.end() ? nullptr : it->second.get();
}

bool KCEffectLibrary::Start(const std::string& name)
{
    KCParticles* effect = Find(name);
    return effect && effect->Start();
}

bool KCEffectLibrary::Stop(const std::string& name)
{
    KCParticles* effect = Find(name);
    return effect && effect->Stop();
}

void KCEffectLibrary::UpdateAll()
{
    for (auto& [name, effect] : effects_)
        effect->Update();
}

void KCEffectLibrary::DrawAll()
{
    for (auto& [name, effect] : effects_)
        effect->Draw();
}

bool KCEffectLibrary::RestoreAll()
{
    for (auto& [name, effect] : effects_)
        effect->Restore();
    return true;
}

bool KCEffectLibrary::ReleaseAll()
{
    for (auto& [name, effect] : effects_)
        effect->Release();
    return true;
}

} // namespace KEL
