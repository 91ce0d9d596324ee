#pragma once
// Every edition's settings (one dictionary per edition name, from the
// editions property list) and a copy of the selected one.
#include "engine/foundation/data/Plist.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace KEL {

class KCEditionsConfig {
public:
    KCEditionsConfig() = default;

    // Reads the editions from the resource repository's bytes of the key
    // (false when there are none) and hands them to LoadFromMemory. A
    // folder file's bytes end with the zero byte the repository adds; it
    // is not part of the file and is left out.
    bool Load(const std::string& key, std::optional<std::string_view> edition = std::nullopt);

    // Replaces the editions with the property list in the data (binary or
    // XML; PlistError when it is malformed, the editions then unchanged) and,
    // when an edition is named, selects it: the result is then
    // SelectEdition's; otherwise true.
    bool LoadFromMemory(const void* data, size_t size, std::optional<std::string_view> edition = std::nullopt);

    // Replaces the selection with a copy of the named edition's dictionary;
    // false (selection unchanged) when there is no such edition.
    bool SelectEdition(std::string_view name);

    const gPlist& GetEditions() const { return editions_; }
    const gPlist& GetSelected() const { return selected_; }

private:
    gPlist editions_;
    gPlist selected_;
};

} // namespace KEL
