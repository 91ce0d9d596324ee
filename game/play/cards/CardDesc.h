#pragma once
// The state record of one card: the flags play changes, its id, layer and
// value, where it lies, and the ids of the cards under and over it. A card
// keeps two: the level's initial state and the live one.
#include "engine/foundation/core/BaseTypes.h"

#include <pugixml.hpp>

#include <cstdint>
#include <vector>

class gcCardDesc {
public:
    // Value -1 asks the deck to deal one.
    static constexpr int32_t kDealtValue = -1;
    // Degrees to radians, as the level files give angles.
    static constexpr double kDegreesToRadians = 0.017453292519943295;

    // Every flag false, id -1, layer 0, value -1, at (0, 0), angle 0, no
    // links.
    void Reset();
    // Copies every field; the value only when the source has one (not -1),
    // so a dealt value survives a description without a preset.
    void Assign(const gcCardDesc& source);
    // A level "card" element: id and zLayer (0 when absent), y then x,
    // angle in degrees, assignedValue (0 when absent, so -1 must be written
    // to have the value dealt), isSpecial (true when it begins with 1, t,
    // T, y or Y), then the texts of the under and over children in document
    // order (empty ones skipped). free := no card over it.
    void LoadFromXml(const pugi::xml_node& node);

    bool isSpecial = false;
    bool bonus = false;
    bool joker = false;
    bool selected = false;
    bool hovered = false;
    bool flying = false;
    bool removed = false;
    bool free = false;
    int32_t id = -1;
    int32_t zLayer = 0;
    int32_t value = kDealtValue;
    KEL::KS_VEC2f position{0.0f, 0.0f};
    float angle = 0.0f;
    std::vector<int32_t> under;
    std::vector<int32_t> over;
};
