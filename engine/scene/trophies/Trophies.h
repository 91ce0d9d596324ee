#pragma once
// Trophies (achievements): named goals read from the edition's trophies
// XML, each with an open and a closed picture, a money bonus and a
// condition on a named value. The game hands the list values named after
// the player's counters; a trophy whose one condition the value meets
// becomes reached (in memory only):
//
//     KCTrophyValue value;
//     value.name = "player_money";
//     value.intValue = 1000;
//     if (trophies.Update("achievements_txt_score01_name", value))
//         ... announce it and pay its bonus ...
#include "engine/scene/objects/Sprite.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace KEL {

// A named value handed to the trophy list: a condition reads the member of
// its own value type.
struct KCTrophyValue {
    std::string name;
    bool boolValue = false;
    float floatValue = 0.0f;
    int32_t intValue = 0;
    uint32_t uintValue = 0;
    // Carried with the value; no condition reads it.
    int32_t intValue2 = 0;
};

struct G_TROPHY_CONDITION {
    enum ValueType : int32_t { kBool = 0, kFloat = 1, kInt = 2, kUInt = 3 };
    enum Operator : int32_t { kGreater = 0, kLess = 1, kEqual = 2, kNotEqual = 3, kGreaterEqual = 4, kLessEqual = 5 };

    std::string name;
    int32_t valueType = kBool;
    bool boolConstant = false;
    float floatConstant = 0.0f;
    int32_t intConstant = 0;
    uint32_t uintConstant = 0;
    int32_t op = kGreaterEqual;

    // "bool" 0, "float" 1, "int" 2, "uint" 3; any other text is bool.
    static int32_t ValueTypeFromText(const std::string& text);
    // ">" 0, "<" 1, "==" 2, "!=" 3, "<=" 5; ">=" and any other text 4.
    static int32_t OperatorFromText(const std::string& text);

    // False for an element that lacks value_type, value or operator.
    bool LoadFromXml(const pugi::xml_node& element);

    // 1 or 0 for a comparison; for "==" and ">=" on numbers the quotient
    // v / c (whole-number for int and uint, in 64 bits; a constant of 0 is
    // reached, 1, by any v >= 0). The condition is met from 1.0 up. The
    // name is not compared here.
    double Evaluate(const KCTrophyValue& value) const;
};

class G_TROPHY {
public:
    // Attributes name, gc_id, desc, image_open, image_close, bonus; the
    // optional child elements image_open and image_close; the conditions:
    // the first element named "condition" and every element after it.
    explicit G_TROPHY(const pugi::xml_node& element);
    G_TROPHY(const G_TROPHY&) = delete;
    G_TROPHY& operator=(const G_TROPHY&) = delete;

    const std::string& GetName() const { return name_; }
    const std::string& GetGcId() const { return gcId_; }
    const std::string& GetDescription() const { return desc_; }
    int32_t GetBonus() const { return bonus_; }
    bool IsReached() const { return reached_ != 0; }
    void SetReached(bool reached) { reached_ = reached ? 1 : 0; }
    // The windows restore, draw and release these.
    G_ANIMATION& GetOpenImage() { return openImage_; }
    G_ANIMATION& GetClosedImage() { return closedImage_; }
    const std::vector<G_TROPHY_CONDITION>& GetConditions() const { return conditions_; }

private:
    std::string name_;
    std::string gcId_;
    std::string desc_;
    G_ANIMATION openImage_;
    G_ANIMATION closedImage_;
    int32_t bonus_ = 0;
    uint8_t reached_ = 0;
    std::vector<G_TROPHY_CONDITION> conditions_;
};

class KCTrophyList {
public:
    KCTrophyList() = default;
    ~KCTrophyList();
    KCTrophyList(const KCTrophyList&) = delete;
    KCTrophyList& operator=(const KCTrophyList&) = delete;

    // One trophy per child element of the root, appended. False for a
    // missing root.
    bool LoadFromXml(const pugi::xml_node& root);
    // The first trophy of exactly that name, or null.
    G_TROPHY* FindByName(const std::string& name) const;
    // True when the named trophy became reached by this call: it was not
    // reached, has exactly one condition, the condition's name equals the
    // value's name and the value meets it.
    bool Update(const std::string& trophyName, const KCTrophyValue& value);
    void ResetReached();
    const std::vector<G_TROPHY*>& GetTrophies() const { return trophies_; }

private:
    std::vector<G_TROPHY*> trophies_;
};

} // namespace KEL
