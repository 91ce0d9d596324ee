/*
 * Keeps settings in one map, entries_, and gives typed access to it. The getters look a value up
 * through Find and fall back to a neutral one, while the typed setters wrap their value in a gAny
 * and pass it to Store, which saves it and notifies the observer. GetValue hands out a reference
 * into the map, so a change made through it bypasses Store and the observer. Loading and saving
 * leave the property-list format to KCPlistCodec.
 */
#include "engine/foundation/data/Plist.h"

#include "engine/foundation/data/PlistCodec.h"

#include <exception>

namespace KEL {

gPlist::gPlist(gAnyDict entries) : entries_(std::move(entries)) {}

gPlist::gPlist(const gPlist& other) : entries_(other.entries_) {}

gPlist& gPlist::operator=(const gPlist& other)
{
    if (this != &other)
        entries_ = other.entries_;
    return *this;
}

// The callback and its user value are copied, not cleared, so the moved-from dictionary still
// notifies the same observer if it is set again.
gPlist::gPlist(gPlist&& other) noexcept
    : entries_(std::move(other.entries_)), userValue_(other.userValue_), onChange_(other.onChange_)
{
}

// Like a copy, an assignment replaces the entries only: the owner's observer
// stays installed whether the new entries are copied or moved in.
gPlist& gPlist::operator=(gPlist&& other) noexcept
{
    if (this != &other)
        entries_ = std::move(other.entries_);
    return *this;
}

bool gPlist::Has(const std::string& key) const
{
    return entries_.find(key) != entries_.end();
}

namespace {

// Null stands for both a missing key and a value of another kind. The pointer leads into the map,
// so it is good only until that entry is replaced or removed.
template <class T>
const T* Find(const gAnyDict& entries, const std::string& key)
{
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : it->second.TryGet<T>();
}

} // namespace

bool gPlist::GetBool(const std::string& key) const
{
    const bool* value = Find<bool>(entries_, key);
    return value ? *value : false;
}

int32_t gPlist::GetInt(const std::string& key) const
{
    const int32_t* value = Find<int32_t>(entries_, key);
    return value ? *value : 0;
}

float gPlist::GetFloat(const std::string& key) const
{
    if (const float* value = Find<float>(entries_, key))
        return *value;
    if (const double* value = Find<double>(entries_, key))
        return static_cast<float>(*value);
    return 0.0f;
}

std::string gPlist::GetString(const std::string& key) const
{
    const std::string* value = Find<std::string>(entries_, key);
    return value ? *value : std::string();
}

gPlist gPlist::GetDict(const std::string& key) const
{
    const gAnyDict* value = Find<gAnyDict>(entries_, key);
    return value ? gPlist(*value) : gPlist();
}

gAny& gPlist::GetValue(const std::string& key)
{
    return entries_.at(key);
}

const gAny& gPlist::GetValue(const std::string& key) const
{
    return entries_.at(key);
}

void gPlist::Store(const std::string& key, gAny&& value)
{
    // The entry is stored first, so the callback already sees the new value. A callback that sets
    // a value on this dictionary enters Store again and needs a condition that ends the recursion.
    entries_[key] = std::move(value);
    if (onChange_)
        onChange_(userValue_, key, *this);
}

void gPlist::SetBool(const std::string& key, bool value)
{
    gAny made;
    made.Replace(value, BoolToText);
    Store(key, std::move(made));
}

void gPlist::SetInt(const std::string& key, int32_t value)
{
    Store(key, gAny(value, IntToText));
}

void gPlist::SetFloat(const std::string& key, float value)
{
    gAny made;
    made.Replace(value, FloatToText);
    Store(key, std::move(made));
}

void gPlist::SetString(const std::string& key, const std::string& value)
{
    Store(key, gAny(value, StringToText));
}

void gPlist::SetChangeCallback(uintptr_t userValue, ChangeFunction function)
{
    // A null function turns notification off, since Store tests it before the call.
    userValue_ = userValue;
    onChange_ = function;
}

bool gPlist::LoadFromMemory(const void* data, size_t size)
{
    KCPlistCodec::Read(data, size, entries_);
    return true;
}

bool gPlist::TryLoadFromMemory(const void* data, size_t size, std::string* error) noexcept
{
    try {
        KCPlistCodec::Read(data, size, entries_);
        return true;
    } catch (const std::exception& e) {
        if (error) {
            // Copying the message can itself throw when memory runs out. Swallowing that keeps the
            // noexcept promise, and the caller still gets false.
            try {
                *error = e.what();
            } catch (...) {
            }
        }
        return false;
    }
}

bool gPlist::LoadFromXmlNode(const pugi::xml_node& node)
{
    if (node.empty())
        return false;
    KCPlistCodec::ReadXmlNode(node, entries_);
    return true;
}

bool gPlist::SaveXml(pugi::xml_node node) const
{
    // An existing attribute is reused, so saving to the same node twice does not give it two
    // version attributes.
    pugi::xml_attribute version = node.attribute("version");
    if (!version)
        version = node.append_attribute("version");
    version.set_value("1.0");
    KCPlistCodec::WriteXmlDictionary(node, entries_);
    return true;
}

bool gPlist::ReadFromStream(KCBinaryReader& reader)
{
    uint32_t length = 0;
    // A closed reader or a short read leaves length at 0, so both end in the empty-data error
    // below.
    reader.Read32(length);
    if (length == 0)
        throw PlistError("Plist: Empty plist data");
    std::vector<uint8_t> bytes;
    if (!reader.ReadBlock(bytes, length))
        throw PlistError("Out of bounds getRange");
    KCPlistCodec::Read(bytes.data(), bytes.size(), entries_);
    return true;
}

bool gPlist::WriteToStream(KCBinaryWriter& writer) const
{
    KCPlistCodec::WriteBinaryToStream(writer, gAny(entries_));
    return true;
}

} // namespace KEL
