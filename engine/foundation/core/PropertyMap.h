#pragma once
// The engine's named property bag: text keys to values held in every form
// at once (int, unsigned, float, text, 2-D point), so each reader asks for
// the form it needs. Bags carry command-line options, HUD settings and
// counters, pile settings, shop-item fields, command data and the like.
#include "engine/foundation/core/BaseTypes.h"

#include <cstdint>
#include <map>
#include <string>

namespace pugi {
class xml_node;
}

namespace KEL {

class KCPropertyValue {
public:
    // Called after a change, with the user value and the changed value.
    using ChangeFunction = void (*)(uintptr_t userValue, KCPropertyValue* value);

    // An empty value: zero numbers, empty text, point (0, 0), no callback.
    KCPropertyValue() = default;
    // A value of one kind, every form filled by that kind's setter; no
    // callback is called.
    explicit KCPropertyValue(int32_t value);
    explicit KCPropertyValue(const std::string& text);
    explicit KCPropertyValue(const char* text) : KCPropertyValue(std::string(text ? text : "")) {}
    explicit KCPropertyValue(const KS_VEC2f& point);
    explicit KCPropertyValue(bool flag);

    // Each setter fills every form from the one given and then reports the
    // change, except SetBool, which reports nothing.
    // SetInt: the unsigned form holds the same bits, the float form the
    // signed value, the text its decimal form, the point (0, 0).
    void SetInt(int32_t value);
    // SetText: the numbers as read from the text (0 when it is not one),
    // the point parsed from it ("x y", else (0, 0)).
    void SetText(const std::string& text);
    // SetPoint: zero numbers, the text "x y" with three decimals each.
    void SetPoint(const KS_VEC2f& point);
    // SetBool: 1 or 0 in the numbers, "1" or "0", point (0, 0).
    void SetBool(bool flag);

    int32_t GetInt() const { return int_; }
    uint32_t GetUInt() const { return uint_; }
    float GetFloat() const { return float_; }
    const std::string& GetString() const { return text_; }
    bool GetBool() const { return int_ != 0; }
    const KS_VEC2f& GetPoint() const { return point_; }

    void SetChangeCallback(ChangeFunction function, uintptr_t userValue)
    {
        changeFunction_ = function;
        changeUserValue_ = userValue;
    }
    ChangeFunction GetChangeFunction() const { return changeFunction_; }
    uintptr_t GetChangeUserValue() const { return changeUserValue_; }

private:
    void Fill(int32_t i, uint32_t u, float f, std::string text, const KS_VEC2f& point);
    void NotifyChanged();

    int32_t int_ = 0;
    uint32_t uint_ = 0;
    float float_ = 0.0f;
    std::string text_;
    KS_VEC2f point_;
    uintptr_t changeUserValue_ = 0;
    ChangeFunction changeFunction_ = nullptr;
};

class KCPropertyMap {
public:
    // Called after a stored value changed, with the user value, the value's
    // key and the value.
    using ChangeFunction = void (*)(uintptr_t userValue, const std::string& key, KCPropertyValue& value);
    using Entries = std::map<std::string, KCPropertyValue>;

    KCPropertyMap() = default;
    // Copies the entries and the change callback; the copied values report
    // to the new map, not to the source.
    KCPropertyMap(const KCPropertyMap& other);
    KCPropertyMap& operator=(const KCPropertyMap& other);
    virtual ~KCPropertyMap();

    // Insert the value when the key is absent (nothing is reported);
    // otherwise change the existing value in place through its setter of
    // the same kind, which reports through the map (SetBool reports nothing).
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& text);
    void SetPoint(const std::string& key, const KS_VEC2f& point);
    void SetBool(const std::string& key, bool flag);

    bool Has(const std::string& key) const;
    // The key's value. A missing key creates no entry: it yields an empty
    // value shared per thread, reset to empty on every such call, so a
    // change made through it reaches nobody and does not last.
    KCPropertyValue& Get(const std::string& key);
    const KCPropertyValue& Get(const std::string& key) const;
    void Clear();
    const Entries& GetEntries() const { return entries_; }

    // One entry per element child: attribute "key", attribute "value"
    // (missing attributes read as empty text). The values "true" and
    // "false" (exactly) are booleans, anything else text. Entries the XML
    // does not name stay.
    void LoadFromXml(const pugi::xml_node& node);

    // The map-level change callback; no callback by default.
    void SetChangeCallback(ChangeFunction function, uintptr_t userValue)
    {
        changeFunction_ = function;
        changeUserValue_ = userValue;
    }

    // Installed as every stored value's change callback, with the map as
    // user value.
    static void ValueChangedHook(uintptr_t map, KCPropertyValue* value);
    // Reports one stored value to the map's change callback.
    void NotifyChanged(KCPropertyValue* value);

private:
    template <typename T>
    void Set(const std::string& key, const T& given);
    void Hook(KCPropertyValue& value);
    void HookAll();

    Entries entries_;
    uintptr_t changeUserValue_ = 0;
    ChangeFunction changeFunction_ = nullptr;
};

} // namespace KEL
