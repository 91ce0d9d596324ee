/*
 * Builds, copies and prints the variant value on top of boost::any, which owns the content, while
 * toText_ travels beside it as a plain function pointer. Copying or moving carries both along, so
 * a value keeps its way of printing. ToText hands the value to that function, which extracts the
 * one kind it knows and, for numbers, formats it through a stream owned by the calling thread. A
 * kind mismatch throws gAnyBadCast before the result is touched.
 */
#include "engine/foundation/core/Any.h"

#include <locale>
#include <sstream>

namespace KEL {

gAny::gAny(bool value) : boost::any(value) {}
gAny::gAny(int32_t value, ToTextFunction toText) : boost::any(value), toText_(toText) {}
gAny::gAny(uint32_t value, ToTextFunction toText) : boost::any(value), toText_(toText) {}
gAny::gAny(int16_t value) : boost::any(value) {}
gAny::gAny(PlistLong value) : boost::any(value) {}
gAny::gAny(int64_t value) : boost::any(value) {}
gAny::gAny(float value) : boost::any(value) {}
gAny::gAny(double value) : boost::any(value) {}
gAny::gAny(std::string value, ToTextFunction toText) : boost::any(std::move(value)), toText_(toText) {}
// A null pointer becomes an empty text; the characters go into a std::string, so the value is
// found under the text kind.
gAny::gAny(const char* value, ToTextFunction toText)
    : boost::any(std::string(value ? value : "")), toText_(toText)
{
}
gAny::gAny(gAnyData value) : boost::any(std::move(value)) {}
gAny::gAny(gAnyArray value) : boost::any(std::move(value)) {}
gAny::gAny(gAnyDict value) : boost::any(std::move(value)) {}
gAny::gAny(PlistDate value) : boost::any(value) {}

// The cast selects boost::any's copy constructor; its templated one would store the whole gAny as
// nested content.
gAny::gAny(const gAny& other) : boost::any(static_cast<const boost::any&>(other)), toText_(other.toText_) {}

gAny::gAny(gAny&& other) noexcept
    : boost::any(static_cast<boost::any&&>(other)), toText_(other.toText_)
{
}

gAny& gAny::operator=(const gAny& other)
{
    if (this != &other) {
        // Copying first means that a throwing copy leaves this value as it was; the old content is
        // destroyed with the local.
        boost::any copy(static_cast<const boost::any&>(other));
        swap(copy);
        toText_ = other.toText_;
    }
    return *this;
}

gAny& gAny::operator=(gAny&& other) noexcept
{
    if (this != &other) {
        boost::any taken(static_cast<boost::any&&>(other));
        swap(taken);
        toText_ = other.toText_;
    }
    return *this;
}

gAny::~gAny() = default;

bool gAny::ToText(std::string& result) const
{
    if (!toText_)
        return false;
    toText_(result, *this);
    return true;
}

namespace {

// One formatting stream per thread: emptied, its error state cleared and its
// formatting left at the defaults before every use.
std::ostringstream& SharedStream()
{
    thread_local std::ostringstream stream = [] {
        std::ostringstream s;
        // Keeps the point as decimal mark and leaves out digit grouping, whatever the global
        // locale is.
        s.imbue(std::locale::classic());
        return s;
    }();
    stream.str(std::string());
    stream.clear();
    return stream;
}

template <class T>
const T& Extract(const boost::any& content)
{
    if (const T* value = boost::any_cast<T>(&content))
        return *value;
    throw gAnyBadCast();
}

template <class T>
void Format(std::string& result, const T& value)
{
    std::ostringstream& stream = SharedStream();
    stream << value;
    result = stream.str();
}

} // namespace

void BoolToText(std::string& result, const boost::any& content)
{
    Format(result, Extract<bool>(content) ? 1 : 0);
}

void IntToText(std::string& result, const boost::any& content)
{
    Format(result, Extract<int32_t>(content));
}

void UIntToText(std::string& result, const boost::any& content)
{
    Format(result, Extract<uint32_t>(content));
}

void FloatToText(std::string& result, const boost::any& content)
{
    Format(result, static_cast<double>(Extract<float>(content)));
}

void DoubleToText(std::string& result, const boost::any& content)
{
    // Six significant digits: 1234567.0 comes out as 1.23457e+06.
    Format(result, Extract<double>(content));
}

void StringToText(std::string& result, const boost::any& content)
{
    result = Extract<std::string>(content);
}

} // namespace KEL
