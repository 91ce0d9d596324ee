#pragma once
// The names the code hands to data: windows it shows, string keys it
// translates, sounds it plays, effects it starts, trophies it reports and
// the controls it finds in a window. Each layer writes its names once, as
// constants its code uses, and lists them in its table; the data linter
// (tools/data-lint) walks the tables of every layer and checks each name
// against the shipped data, so a name the data lacks is found before the
// game runs.
//
//     PlayNamedSound(PlayNames::kSoundCardFly);     // the code uses the constant
//     KEL::KCNameTable names;
//     KEL::SceneNames::AppendTo(names);             // the linter reads the list
//
// To add a name: a constant in the layer's names header, one row in its
// AppendTo, and the code uses the constant.
#include <cstdint>
#include <string>
#include <vector>

namespace KEL {

// What a name stands for, and so what the linter checks it against.
enum class KENameKind {
    kWindow,       // a window of the edition's scenes list (HUD_ names: the HUD list)
    kWindowType,   // a `_type` the window factory or registry creates
    kHudWindowType,// a `_type` the HUD factory creates
    kStringKey,    // a key of every language's strings.xml
    kFormatKey,    // a key whose text is a format: spec holds its placeholders ("%d")
    kSoundGroup,   // a group of sound.xml
    kSound,        // a sound of the group "sounds"
    kEffect,       // an effect of fx.xml: spec holds the drawer type its user casts to, or ""
    kTrophy,       // a trophy: spec holds the condition's value name ("" for packs), valueType its type
    kControl,      // control `id` of window `name`: spec holds its class (the GUI XML tag)
    kTutorialEvent,// an event name the tutorial bridge produces
};

struct KSUsedName {
    KENameKind kind = KENameKind::kWindow;
    std::string name;
    std::string spec;
    int32_t id = 0;
    std::string valueType; // trophies: "bool", "float", "int" or "uint"
    std::string user;      // the folder whose code uses the name
};

using KCNameTable = std::vector<KSUsedName>;

namespace SceneNames {

// Sound groups of sound.xml: effects and the music playlist.
inline constexpr char kSoundGroupSounds[] = "sounds";
inline constexpr char kSoundGroupMusic[] = "music";
// The window type the engine registers itself.
inline constexpr char kWindowTypeConfirm[] = "G_WINDOW_CONFIRM";
// The window manager's interface events: a prefix and the window's name
// ("click." also "." and the control id).
inline constexpr char kEventWindowOpen[] = "open.";
inline constexpr char kEventWindowClose[] = "close.";
inline constexpr char kEventWindowClick[] = "click.";
// The stock particle drawers.
inline constexpr char kDrawerSprite[] = "sprite";
inline constexpr char kDrawerFont[] = "font";

// Appends the names the scene layer's code uses.
void AppendTo(KCNameTable& table);

} // namespace SceneNames

} // namespace KEL
