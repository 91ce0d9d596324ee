#pragma once
// The typed settings dictionary: text keys (byte-wise order) to gAny values,
// typed getters and setters, a change callback, and loading and saving as
// property lists.
//
// Getters never throw: a missing key, or a key that holds another kind,
// gives the neutral value (false, 0, 0.0, empty text). GetFloat also takes a
// real (double), since that is what a float set here reads back as from a
// saved file.
#include "engine/foundation/core/Any.h"
#include "engine/foundation/data/BinaryStream.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace KEL {

class gPlist {
public:
    // Called after every typed set, also when the value did not change.
    using ChangeFunction = void (*)(uintptr_t userValue, const std::string& key, gPlist& dictionary);

    gPlist() = default;
    explicit gPlist(gAnyDict entries);
    // Copies take the entries only; the change callback stays behind.
    // Assignment, copying or moving, keeps the target's own callback; a
    // moved-to new dictionary takes the source's along.
    gPlist(const gPlist& other);
    gPlist& operator=(const gPlist& other);
    gPlist(gPlist&& other) noexcept;
    gPlist& operator=(gPlist&& other) noexcept;
    ~gPlist() = default;

    bool Has(const std::string& key) const;

    bool GetBool(const std::string& key) const;
    int32_t GetInt(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    std::string GetString(const std::string& key) const;
    // A copy of the dictionary under the key, without callback; empty when
    // the key is missing or holds another kind (no entry is created).
    gPlist GetDict(const std::string& key) const;
    // The stored value; std::out_of_range for a missing key (no entry is
    // created).
    gAny& GetValue(const std::string& key);
    const gAny& GetValue(const std::string& key) const;

    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    void SetChangeCallback(uintptr_t userValue, ChangeFunction function);

    // Replaces every entry with the property list in the data (binary or
    // XML). Raises the codec's PlistError; the entries then stay as they
    // were. Loading never calls the change callback.
    bool LoadFromMemory(const void* data, size_t size);
    // The same without raising: false and the error's text in *error (when
    // given) on failure, the entries untouched.
    bool TryLoadFromMemory(const void* data, size_t size, std::string* error) noexcept;
    // False for an empty (null) node; else the node's first child, a dict,
    // replaces the entries. Raises PlistError.
    bool LoadFromXmlNode(const pugi::xml_node& node);
    // Sets the node's attribute version="1.0" and appends the entries as a
    // dict element beneath it, after the node's other children; written
    // from the stored entries, without copying them.
    bool SaveXml(pugi::xml_node node) const;

    // Stream form: a 32-bit little-endian length, then a property list of
    // that many bytes (binary when written here). Reading raises PlistError:
    // "Plist: Empty plist data" for length 0, "Out of bounds getRange" when
    // the stream holds fewer bytes than the length says.
    bool ReadFromStream(KCBinaryReader& reader);
    bool WriteToStream(KCBinaryWriter& writer) const;

    const gAnyDict& GetEntries() const { return entries_; }

private:
    void Store(const std::string& key, gAny&& value);

    gAnyDict entries_;
    uintptr_t userValue_ = 0;
    ChangeFunction onChange_ = nullptr;
};

} // namespace KEL
