#pragma once
// The game's named particle effects, read once from fx.xml while the game
// loads: one drawer per effect name, started, stopped and found by name,
// and updated and drawn together every frame (stopped effects too, so that
// their last particles finish).
//
//     KCEffectLibrary effects;
//     effects.LoadFromXml(document->document_element());
//     effects.RestoreAll();
//     effects.Start("particle_win");
//     every frame: effects.UpdateAll(); effects.DrawAll();
#include "engine/scene/effects/Particles.h"

#include <map>
#include <memory>
#include <string>

namespace pugi {
class xml_node;
}

namespace KEL {

// The registry's drawer of that type name, new; null for a name not
// registered.
KCParticles* CreateParticleDrawer(const std::string& typeName);

class KCEffectLibrary {
public:
    // The effect file's resource key.
    static constexpr const char* kEffectFileKey = "data/share/fx fx.xml";

    KCEffectLibrary() = default;
    ~KCEffectLibrary() = default;
    KCEffectLibrary(const KCEffectLibrary&) = delete;
    KCEffectLibrary& operator=(const KCEffectLibrary&) = delete;

    // Each child element of the root, in document order: its name, the
    // type of its system child, a drawer of that type loaded from it. An
    // unknown type or a failed load leaves the child out; of two children
    // with one name the first stays. False for a missing root.
    bool LoadFromXml(const pugi::xml_node& root);

    KCParticles* Find(const std::string& name) const;
    bool Has(const std::string& name) const { return effects_.count(name) != 0; }
    // The effect's Start / Stop; false for a name not in the library.
    bool Start(const std::string& name);
    bool Stop(const std::string& name);

    // Every effect in name order (byte-wise).
    void UpdateAll();
    void DrawAll();
    bool RestoreAll();
    bool ReleaseAll();

    size_t GetCount() const { return effects_.size(); }
    // Visits every effect in name order.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& [name, effect] : effects_)
            visit(name, *effect);
    }

private:
    std::map<std::string, std::unique_ptr<KCParticles>> effects_;
};

} // namespace KEL
