/*
 * Builds trophies and their conditions from XML and decides when a reported value makes one of
 * them reached. Loading parses each condition's constant into the member of its value type, so
 * evaluation later reads the same member without touching text. An update finds the trophy by
 * name, checks that the value is the one its condition asks for, and turns the condition's numeric
 * score into a yes or no at 1.0. The reached flag is the state shared between calls: once set,
 * further updates return false until it is reset. The list must be loaded before updates can find
 * anything.
 */
#include "engine/scene/trophies/Trophies.h"

#include "engine/foundation/core/TextUtils.h"

#include <pugixml.hpp>

namespace KEL {

// ---------------------------------------------------------------- conditions

int32_t G_TROPHY_CONDITION::ValueTypeFromText(const std::string& text)
{
    if (text == "float")
        return kFloat;
    if (text == "int")
        return kInt;
    if (text == "uint")
        return kUInt;
    return kBool;
}

int32_t G_TROPHY_CONDITION::OperatorFromText(const std::string& text)
{
    if (text == ">")
        return kGreater;
    if (text == "<")
        return kLess;
    if (text == "==")
        return kEqual;
    if (text == "!=")
        return kNotEqual;
    if (text == "<=")
        return kLessEqual;
    return kGreaterEqual;
}

// The three required attributes are checked before any member is written, so a refused element
// leaves the condition as it was. A missing name is accepted and becomes an empty string, which
// Update later compares like any other name.
bool G_TROPHY_CONDITION::LoadFromXml(const pugi::xml_node& element)
{
    const pugi::xml_attribute type = element.attribute("value_type");
    const pugi::xml_attribute constant = element.attribute("value");
    const pugi::xml_attribute oper = element.attribute("operator");
    if (!type || !constant || !oper)
        return false;
    name = element.attribute("name").value();
    valueType = ValueTypeFromText(type.value());
    op = OperatorFromText(oper.value());
    const std::string text = constant.value();
    // One constant is filled and the others keep their defaults; Evaluate switches on the same
    // valueType, so the two switches must stay in step when a type is added.
    switch (valueType) {
    case kFloat:
        floatConstant = StringToFloat(text);
        break;
    case kInt:
        intConstant = StringToInt(text);
        break;
    case kUInt:
        uintConstant = StringToUInt(text);
        break;
    default:
        // pugixml judges by the first character, so "1", "true" and "yes" all give true.
        boolConstant = constant.as_bool(false);
        break;
    }
    return true;
}

namespace {

// The results 1.0 and 0.0 share the scale of the quotients, which lets Update use one threshold
// for both. The default case is equality; numeric "==" and ">=" are sent to a quotient before they
// get here.
template <typename T>
double Compare(int32_t op, T v, T c)
{
    switch (op) {
    case G_TROPHY_CONDITION::kGreater:
        return v > c ? 1.0 : 0.0;
    case G_TROPHY_CONDITION::kLess:
        return v < c ? 1.0 : 0.0;
    case G_TROPHY_CONDITION::kNotEqual:
        return v != c ? 1.0 : 0.0;
    case G_TROPHY_CONDITION::kLessEqual:
        return v <= c ? 1.0 : 0.0;
    default:
        return v == c ? 1.0 : 0.0;
    }
}

bool IsQuotientOperator(int32_t op)
{
    return op == G_TROPHY_CONDITION::kEqual || op == G_TROPHY_CONDITION::kGreaterEqual;
}

// "v has reached c": the truncated quotient in 64 bits, so that INT_MIN / -1
// does not trap; a constant of 0 counts as reached by any v >= 0.
double WholeQuotient(int64_t v, int64_t c)
{
    if (c == 0)
        return v >= 0 ? 1.0 : 0.0;
    // With a constant of 1000, a value of 2500 gives 2 and is met, while 999 truncates to 0 and is
    // not.
    return static_cast<double>(v / c);
}

} // namespace

double G_TROPHY_CONDITION::Evaluate(const KCTrophyValue& value) const
{
    switch (valueType) {
    case kFloat:
        // The float quotient keeps its fraction: 4 against 5 gives 0.8, short of the threshold,
        // and 7.5 against 5 gives 1.5.
        if (IsQuotientOperator(op))
            return static_cast<double>(value.floatValue / floatConstant);
        return Compare(op, value.floatValue, floatConstant);
    case kInt:
        if (IsQuotientOperator(op))
            return WholeQuotient(value.intValue, intConstant);
        return Compare(op, value.intValue, intConstant);
    case kUInt:
        // Widening to 64 bits keeps values above INT32_MAX positive in the signed division.
        if (IsQuotientOperator(op))
            return WholeQuotient(value.uintValue, uintConstant);
        return Compare(op, value.uintValue, uintConstant);
    default:
        // For a bool, ">=" is turned into equality, so the default operator demands the same truth
        // value.
        return Compare(op == kGreaterEqual ? kEqual : op, value.boolValue, boolConstant);
    }
}

// ---------------------------------------------------------------- trophies

G_TROPHY::G_TROPHY(const pugi::xml_node& element)
{
    name_ = element.attribute("name").value();
    gcId_ = element.attribute("gc_id").value();
    desc_ = element.attribute("desc").value();
    bonus_ = StringToInt(element.attribute("bonus").value());
    // The child element describes the animation; the attribute, when
    // given, names its texture.
    struct Image {
        const char* key;
        G_ANIMATION& animation;
    };
    // The child is loaded first and the attribute second, so a texture named by the attribute
    // replaces the one the child gave. Each entry refers to the member itself, so loading changes
    // the trophy directly.
    for (const Image& image : {Image{"image_open", openImage_}, Image{"image_close", closedImage_}}) {
        if (const pugi::xml_node child = element.child(image.key))
            image.animation.LoadFromXml(child);
        if (const pugi::xml_attribute texture = element.attribute(image.key))
            image.animation.SetTextureName(texture.value());
    }
    for (pugi::xml_node node = element.child("condition"); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        G_TROPHY_CONDITION condition;
        // A refused element is dropped without failing the trophy. Of two conditions where one
        // lacks its operator, one remains, and the trophy then passes the single-condition test in
        // Update.
        if (condition.LoadFromXml(node))
            conditions_.push_back(condition);
    }
}

// ---------------------------------------------------------------- the list

KCTrophyList::~KCTrophyList()
{
    // The list owns the trophies it created with new, so pointers handed out by FindByName or
    // GetTrophies end with it.
    for (G_TROPHY* trophy : trophies_)
        delete trophy;
}

bool KCTrophyList::LoadFromXml(const pugi::xml_node& root)
{
    if (!root)
        return false;
    for (const pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element)
            trophies_.push_back(new G_TROPHY(child));
    }
    return true;
}

G_TROPHY* KCTrophyList::FindByName(const std::string& name) const
{
    // When two trophies share a name the earlier one wins, and Update cannot get to the later one.
    for (G_TROPHY* trophy : trophies_) {
        if (trophy->GetName() == name)
            return trophy;
    }
    return nullptr;
}

bool KCTrophyList::Update(const std::string& trophyName, const KCTrophyValue& value)
{
    G_TROPHY* trophy = FindByName(trophyName);
    if (!trophy || trophy->IsReached())
        return false;
    const std::vector<G_TROPHY_CONDITION>& conditions = trophy->GetConditions();
    // A trophy with no condition or with several is left unreached here, whatever the value.
    if (conditions.size() != 1)
        return false;
    const G_TROPHY_CONDITION& condition = conditions.front();
    if (condition.name != value.name)
        return false;
    const bool reached = condition.Evaluate(value) >= 1.0;
    // The trophy was unreached on entry, so storing false changes nothing, and true is returned
    // just once until ResetReached.
    trophy->SetReached(reached);
    return reached;
}

void KCTrophyList::ResetReached()
{
    for (G_TROPHY* trophy : trophies_)
        trophy->SetReached(false);
}

} // namespace KEL
