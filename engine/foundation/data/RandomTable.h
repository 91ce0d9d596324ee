#pragma once
// A weighted table of type names: each pick walks the entries in order and
// returns the first type whose running sum of probabilities exceeds a drawn
// number in [0, 1]. Every pick reseeds the table's own generator from the
// calendar clock, so picks within the same second return the same type.
#include "engine/foundation/core/BaseTypes.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace KEL {

class KCRandomTable {
public:
    struct Entry {
        std::string type;
        float probability = 0.0f;
    };

    KCRandomTable() = default;
    ~KCRandomTable() = default;

    // One entry per child of the node: attribute "probability" (0 when
    // absent) and attribute "type" (empty when absent). Replaces the
    // entries; true.
    bool LoadFromXml(const pugi::xml_node& node);

    // Seeds from the calendar clock, draws, and returns the type (empty
    // when no running sum exceeds the draw).
    std::string Pick();
    // The same with the clock's seconds given.
    std::string PickAt(int64_t calendarSeconds);
    // Draws the generator's next number without reseeding it: a second
    // pick within the same second that must be able to differ from the
    // first.
    std::string PickNext();
    // The type that the draw u selects.
    std::string PickFor(float u) const;

    const std::vector<Entry>& GetEntries() const { return entries_; }

private:
    KCRandom generator_{0};
    std::vector<Entry> entries_;
};

} // namespace KEL
