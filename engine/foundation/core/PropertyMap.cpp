/*
 * Keeps each value in five forms and reports changes from a value up to its map. A value's setter
 * refills all forms through Fill, then, except for SetBool, calls the value's callback. For a
 * stored value that is ValueChangedHook with the map's address, and the map finds the key and
 * calls its own callback. Because the hook holds an address, values have to be hooked again
 * whenever a map is copied.
 */
#include "engine/foundation/core/PropertyMap.h"

#include "engine/foundation/core/TextUtils.h"

#include <pugixml.hpp>

#include <utility>

namespace KEL {

// ---------------------------------------------------------------------------
// KCPropertyValue
// ---------------------------------------------------------------------------

KCPropertyValue::KCPropertyValue(int32_t value)
{
    // No callback is set during construction, so the setter fills the forms without reporting.
    SetInt(value);
}

KCPropertyValue::KCPropertyValue(const std::string& text)
{
    SetText(text);
}

KCPropertyValue::KCPropertyValue(const KS_VEC2f& point)
{
    SetPoint(point);
}

KCPropertyValue::KCPropertyValue(bool flag)
{
    SetBool(flag);
}

// The text arrives by value, so passing a value its own GetString() works: the copy is made before
// any field changes.
void KCPropertyValue::Fill(int32_t i, uint32_t u, float f, std::string text, const KS_VEC2f& point)
{
    int_ = i;
    uint_ = u;
    float_ = f;
    text_ = std::move(text);
    point_ = point;
}

void KCPropertyValue::NotifyChanged()
{
    if (changeFunction_ != nullptr)
        changeFunction_(changeUserValue_, this);
}

// For -1 the unsigned form is 4294967295 and the text "-1".
void KCPropertyValue::SetInt(int32_t value)
{
    // The float form is the signed value: -1 reads back as -1.0.
    Fill(value, static_cast<uint32_t>(value), static_cast<float>(value), IntToString(value), KS_VEC2f());
    NotifyChanged();
}

void KCPropertyValue::SetText(const std::string& text)
{
    Fill(StringToInt(text), StringToUInt(text), StringToFloat(text), text, KS_VEC2f(text));
    NotifyChanged();
}

void KCPropertyValue::SetPoint(const KS_VEC2f& point)
{
    Fill(0, 0, 0.0f, point.ToString(), point);
    NotifyChanged();
}

void KCPropertyValue::SetBool(bool flag)
{
    Fill(flag ? 1 : 0, flag ? 1u : 0u, flag ? 1.0f : 0.0f, BoolToString(flag), KS_VEC2f());
}

// ---------------------------------------------------------------------------
// KCPropertyMap
// ---------------------------------------------------------------------------

namespace {

// These overloads let the Set template pick the setter from the argument's type. Going through a
// setter keeps the entry's callback, which assigning a fresh KCPropertyValue would replace with
// null.
void ApplySetter(KCPropertyValue& value, int32_t given)
{
    value.SetInt(given);
}
void ApplySetter(KCPropertyValue& value, const std::string& given)
{
    value.SetText(given);
}
void ApplySetter(KCPropertyValue& value, const KS_VEC2f& given)
{
    value.SetPoint(given);
}
void ApplySetter(KCPropertyValue& value, bool given)
{
    value.SetBool(given);
}

} // namespace

KCPropertyMap::KCPropertyMap(const KCPropertyMap& other)
    : entries_(other.entries_), changeUserValue_(other.changeUserValue_), changeFunction_(other.changeFunction_)
{
    // The copied values still carry the source map's address. Without new hooks their changes
    // would be reported to the source, which may be gone by then.
    HookAll();
}

KCPropertyMap& KCPropertyMap::operator=(const KCPropertyMap& other)
{
    if (this != &other) {
        // Replaces all entries without reporting; references taken earlier from Get must not be
        // used after this.
        entries_ = other.entries_;
        changeUserValue_ = other.changeUserValue_;
        changeFunction_ = other.changeFunction_;
        HookAll();
    }
    return *this;
}

KCPropertyMap::~KCPropertyMap()
{
    entries_.clear();
}

void KCPropertyMap::Hook(KCPropertyValue& value)
{
    value.SetChangeCallback(&KCPropertyMap::ValueChangedHook, reinterpret_cast<uintptr_t>(this));
}

void KCPropertyMap::HookAll()
{
    for (auto& [key, value] : entries_)
        Hook(value);
}

template <typename T>
void KCPropertyMap::Set(const std::string& key, const T& given)
{
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        ApplySetter(found->second, given);
        return;
    }
    // The value is built first and hooked once it sits in the map, which is why an insertion stays
    // silent. Map nodes do not move on later insertions, so NotifyChanged can recognise the value
    // by its address.
    auto [inserted, ok] = entries_.emplace(key, KCPropertyValue(given));
    (void)ok;
    Hook(inserted->second);
}

void KCPropertyMap::SetInt(const std::string& key, int32_t value)
{
    Set(key, value);
}

void KCPropertyMap::SetString(const std::string& key, const std::string& text)
{
    Set(key, text);
}

void KCPropertyMap::SetPoint(const std::string& key, const KS_VEC2f& point)
{
    Set(key, point);
}

void KCPropertyMap::SetBool(const std::string& key, bool flag)
{
    Set(key, flag);
}

bool KCPropertyMap::Has(const std::string& key) const
{
    return entries_.find(key) != entries_.end();
}

namespace {
// All misses on one thread share this object: after Get("a") and Get("b") both miss, the two
// references are the same value. The reset also drops a callback set on it earlier.
KCPropertyValue& MissingValue()
{
    thread_local KCPropertyValue missing;
    missing = KCPropertyValue();
    return missing;
}
} // namespace

KCPropertyValue& KCPropertyMap::Get(const std::string& key)
{
    auto found = entries_.find(key);
    return found != entries_.end() ? found->second : MissingValue();
}

const KCPropertyValue& KCPropertyMap::Get(const std::string& key) const
{
    auto found = entries_.find(key);
    return found != entries_.end() ? found->second : MissingValue();
}

void KCPropertyMap::Clear()
{
    entries_.clear();
}

// A key that occurs twice takes the later value, and that second write goes through the existing
// entry's setter, so it can report a change.
void KCPropertyMap::LoadFromXml(const pugi::xml_node& node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // A child without a key attribute is stored under the empty key.
        const std::string key = child.attribute("key").as_string();
        const std::string value = child.attribute("value").as_string();
        // A boolean does not keep its spelling: "true" reads back as the text "1" and the number
        // 1, while "True" stays text.
        if (value == "true")
            SetBool(key, true);
        else if (value == "false")
            SetBool(key, false);
        else
            SetString(key, value);
    }
}

void KCPropertyMap::ValueChangedHook(uintptr_t map, KCPropertyValue* value)
{
    if (map != 0)
        reinterpret_cast<KCPropertyMap*>(map)->NotifyChanged(value);
}

// A value does not know its key, so the entries are searched for its address. A value that is not
// stored in this map reports nothing.
void KCPropertyMap::NotifyChanged(KCPropertyValue* value)
{
    if (changeFunction_ == nullptr)
        return;
    // Only one entry can hold the value; stopping there also keeps the
    // walk safe from a callback that changes the map.
    for (auto& [key, stored] : entries_) {
        if (&stored == value) {
            changeFunction_(changeUserValue_, key, stored);
            return;
        }
    }
}

} // namespace KEL
