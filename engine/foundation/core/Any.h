#pragma once
// The variant value of property lists and settings: one value of a fixed set
// of kinds, arrays and dictionaries of further values included, so that a
// whole property-list tree is one gAny holding a dictionary.
//
// Kinds and their C++ types:
//   boolean            bool
//   integer            int32_t
//   unsigned integer   uint32_t
//   short              int16_t
//   long               PlistLong (a 32-bit integer kept apart from int32_t)
//   64-bit integer     int64_t
//   float              float
//   real               double
//   text               std::string
//   data               gAnyData
//   array              gAnyArray
//   dictionary         gAnyDict (byte-wise key order)
//   date               PlistDate
//
// Values are read back only under their exact kind: an integer is not an
// unsigned, a real (double) is not a float. Any other request throws
// gAnyBadCast, whose what() is "bad cast".
#include <boost/any.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace KEL {

class gAny;

// The "long" kind. A long was 32 bits wide where these files come from, but
// it is a kind of its own: a plain int32_t alias would be the integer kind.
struct PlistLong {
    int32_t value = 0;
    friend bool operator==(const PlistLong&, const PlistLong&) = default;
};

// A date. Neither property-list form keeps a date's time, so every date that
// is read holds time 0.
struct PlistDate {
    int64_t time = 0;
    friend bool operator==(const PlistDate&, const PlistDate&) = default;
};

using gAnyData = std::vector<uint8_t>;
using gAnyArray = std::vector<gAny>;
using gAnyDict = std::map<std::string, gAny>;

// The failed-extraction error. It is a boost::bad_any_cast (and so a
// std::bad_cast) with the text "bad cast".
class gAnyBadCast : public boost::bad_any_cast {
public:
    const char* what() const noexcept override { return "bad cast"; }
};

// Writes a value's content as text into the result.
using ToTextFunction = void (*)(std::string& result, const boost::any& content);

template <class T>
inline constexpr bool kIsAnyKind =
    std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> ||
    std::is_same_v<T, int16_t> || std::is_same_v<T, PlistLong> || std::is_same_v<T, int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, gAnyData> || std::is_same_v<T, gAnyArray> || std::is_same_v<T, gAnyDict> ||
    std::is_same_v<T, PlistDate>;

class gAny : public boost::any {
public:
    gAny() = default;
    gAny(bool value);
    gAny(int32_t value, ToTextFunction toText = nullptr);
    gAny(uint32_t value, ToTextFunction toText = nullptr);
    gAny(int16_t value);
    gAny(PlistLong value);
    gAny(int64_t value);
    gAny(float value);
    gAny(double value);
    gAny(std::string value, ToTextFunction toText = nullptr);
    gAny(const char* value, ToTextFunction toText = nullptr);
    gAny(gAnyData value);
    gAny(gAnyArray value);
    gAny(gAnyDict value);
    gAny(PlistDate value);

    // Copies clone the content, arrays and dictionaries deeply.
    gAny(const gAny& other);
    gAny(gAny&& other) noexcept;
    gAny& operator=(const gAny& other);
    gAny& operator=(gAny&& other) noexcept;
    virtual ~gAny();

    // Takes over a newly made content and to-text function; the old content
    // is destroyed.
    template <class T>
    void Replace(T value, ToTextFunction toText)
    {
        static_assert(kIsAnyKind<T>, "not a kind of gAny");
        boost::any fresh(std::move(value));
        swap(fresh);
        toText_ = toText;
    }

    template <class T>
    bool Is() const
    {
        static_assert(kIsAnyKind<T>, "not a kind of gAny");
        return type() == typeid(T);
    }

    // The value under its exact kind, or null.
    template <class T>
    const T* TryGet() const
    {
        static_assert(kIsAnyKind<T>, "not a kind of gAny");
        return boost::any_cast<T>(static_cast<const boost::any*>(this));
    }
    template <class T>
    T* TryGet()
    {
        static_assert(kIsAnyKind<T>, "not a kind of gAny");
        return boost::any_cast<T>(static_cast<boost::any*>(this));
    }

    // The value under its exact kind; throws gAnyBadCast otherwise.
    template <class T>
    const T& Get() const
    {
        if (const T* value = TryGet<T>())
            return *value;
        throw gAnyBadCast();
    }
    template <class T>
    T& Get()
    {
        if (T* value = TryGet<T>())
            return *value;
        throw gAnyBadCast();
    }

    ToTextFunction GetToText() const { return toText_; }

    // Runs the to-text function into the result; false (result untouched)
    // when the value has none.
    bool ToText(std::string& result) const;

private:
    ToTextFunction toText_ = nullptr;
};

// The to-text functions. Each extracts its kind exactly (gAnyBadCast
// otherwise) and formats with a string stream of default formatting; the
// stream is one per thread, so they may be called from any thread.
void BoolToText(std::string& result, const boost::any& content);   // "1" / "0"
void IntToText(std::string& result, const boost::any& content);    // decimal
void UIntToText(std::string& result, const boost::any& content);   // decimal
void FloatToText(std::string& result, const boost::any& content);  // widened, 6 significant digits
void DoubleToText(std::string& result, const boost::any& content); // 6 significant digits
void StringToText(std::string& result, const boost::any& content); // the text itself

} // namespace KEL
