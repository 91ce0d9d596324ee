#pragma once
// Text helpers used across the engine: replacing, splitting, the engine's
// own wide formatter, number <-> text conversions and the one pair of
// UTF-8 <-> wide conversions.
//
// Narrow text is UTF-8 (or plain ASCII); wide text is wchar_t, which is
// UTF-32 on Linux, so one unit is one code point.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <type_traits>

namespace KEL {

// Replaces every occurrence of `find` in `text` by `replacement`. The search
// goes on after the inserted replacement, so a replacement that contains
// the text searched for is inserted once, and an empty `find` changes nothing.
void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement);
void ReplaceAllW(std::wstring& text, const std::wstring& find, const std::wstring& replacement);

// Cuts `text` at every `delimiter`. With `dropDelimiter` a piece ends before
// its delimiter, else it keeps it. Empty pieces between neighbouring
// delimiters and before a leading one are kept; a trailing delimiter gives
// no empty last piece; an empty text gives no pieces.
std::deque<std::string> SplitString(const std::string& text, char delimiter, bool dropDelimiter);
// The same, appending to `pieces`.
void SplitStringInto(const std::string& text, char delimiter, bool dropDelimiter,
                     std::deque<std::string>& pieces);

// ---------------------------------------------------------------------------
// The wide formatter.
//
// Formats come from data (string tables, window settings), so the arguments
// are typed: every argument is turned into a FormatArg at compile time, and
// a directive uses its argument only when the kinds agree.
//
// Directive: '%' ['0'] [width] ['.' [precision]] ['l'] conversion.
//   d, i, u  an integer argument (signed or unsigned; its own value is
//            written, with a leading '-' when negative), padded to the width
//            with spaces, or with zeros after the sign when '0' is given;
//   s        a wide text argument, padded with spaces before it to the
//            width, copied whole (the precision does not limit it); an
//            explicit null text ends the formatting at once with result 0;
//   f        a floating argument, formatted as the standard library's
//            swprintf formats "%[0][width][.precision]f";
//   %%       writes one '%';
//   anything else ends the directive: the '%' and what was read after it
//            are dropped and the character is copied as ordinary text
//            (%q writes q, %-5d writes -5d). A '%' that ends the format, or
//            a directive cut off by the format's end, is dropped.
// Width and precision are capped at kFormatFieldLimit.
//
// Argument rule: each of d, i, u, s and f consumes the next argument. When
// no argument is left, or the argument is of another kind (a number for s,
// text for d, an integer for f, ...), the directive writes nothing; the
// mismatched argument is still consumed, so the directives after it keep
// their own arguments.
//
// Cutting: at most size - 1 characters are written and the output is always
// terminated. The output is cut (result -1) as soon as the last free cell
// is filled while format characters remain unread; a directive's
// conversion character counts as unread until its whole output is written,
// so literal text that ends exactly on the last cell is complete while a
// directive whose output ends there is cut.
// Result: the number of characters written, 0 (nothing written) for a size
// of 0 or a null format, -1 when cut.
// ---------------------------------------------------------------------------

constexpr int kFormatFieldLimit = 1000;

struct FormatArg {
    enum class Kind : uint8_t { Int, UInt, Double, Text };
    Kind kind = Kind::Int;
    union {
        int64_t i;
        uint64_t u;
        double d;
        const wchar_t* s;
    };
    FormatArg() : i(0) {}
};

namespace TextDetail {
template <typename T>
inline constexpr bool kIsCharType =
    std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> ||
    std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, char32_t>;
template <typename T>
inline constexpr bool kIsWideText = std::is_same_v<T, const wchar_t*> || std::is_same_v<T, wchar_t*>;
} // namespace TextDetail

// The only argument types the formatter takes. Anything else (narrow text,
// characters, pointers, enums) does not compile: convert it first.
inline FormatArg MakeFormatArg(const std::wstring& text)
{
    FormatArg arg;
    arg.kind = FormatArg::Kind::Text;
    arg.s = text.c_str();
    return arg;
}
inline FormatArg MakeFormatArg(std::nullptr_t)
{
    FormatArg arg;
    arg.kind = FormatArg::Kind::Text;
    arg.s = nullptr;
    return arg;
}
template <size_t N>
inline FormatArg MakeFormatArg(const wchar_t (&text)[N])
{
    FormatArg arg;
    arg.kind = FormatArg::Kind::Text;
    arg.s = text;
    return arg;
}
// Integers (not characters), floating values and wide text pointers.
template <typename T>
concept FormatScalar = (std::is_arithmetic_v<T> && !TextDetail::kIsCharType<T>) || TextDetail::kIsWideText<T>;

template <FormatScalar T>
inline FormatArg MakeFormatArg(const T& value)
{
    FormatArg arg;
    if constexpr (TextDetail::kIsWideText<T>) {
        arg.kind = FormatArg::Kind::Text;
        arg.s = value;
    } else if constexpr (std::is_floating_point_v<T>) {
        arg.kind = FormatArg::Kind::Double;
        arg.d = static_cast<double>(value);
    } else if constexpr (std::is_same_v<T, bool> || std::is_signed_v<T>) {
        arg.kind = FormatArg::Kind::Int;
        arg.i = static_cast<int64_t>(value);
    } else {
        arg.kind = FormatArg::Kind::UInt;
        arg.u = static_cast<uint64_t>(value);
    }
    return arg;
}

// The formatter's core, over an array of tagged arguments.
int FormatWideArgs(wchar_t* out, size_t size, const wchar_t* format, const FormatArg* args,
                   size_t argCount);
// The growing form: 64 characters first, then 256 more per attempt while
// the output is cut. Returns the last FormatWideArgs result.
int FormatWStringArgs(std::wstring& out, const wchar_t* format, const FormatArg* args,
                      size_t argCount);

template <typename... Args>
int FormatWide(wchar_t* out, size_t size, const wchar_t* format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list{MakeFormatArg(args)...};
    return FormatWideArgs(out, size, format, list.data(), list.size());
}

// FormatWide over a caller's buffer (the name the HUD and windows use).
template <typename... Args>
int FormatWideBuffer(wchar_t* out, size_t size, const wchar_t* format, const Args&... args)
{
    return FormatWide(out, size, format, args...);
}

// Replaces `out` with the formatted text.
template <typename... Args>
int FormatWString(std::wstring& out, const wchar_t* format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list{MakeFormatArg(args)...};
    return FormatWStringArgs(out, format, list.data(), list.size());
}

// ---------------------------------------------------------------------------
// Numbers and text. Reading is decimal only (no hexadecimal or octal, so
// "0x1A" is 0 and "010" is 10), skips leading white space, takes an optional
// sign and stops at the first character that cannot continue the number.
// No number, or one that does not fit the type, gives 0. The C locale is
// used whatever the program's locale is.
// ---------------------------------------------------------------------------
int32_t StringToInt(const std::string& text);
uint32_t StringToUInt(const std::string& text);
float StringToFloat(const std::string& text);

std::string IntToString(int32_t value);
std::string UIntToString(uint32_t value);
std::string BoolToString(bool value); // "1" or "0"
std::wstring IntToWString(int32_t value);

// ---------------------------------------------------------------------------
// The project's UTF-8 <-> wide pair. Every conversion between narrow and
// wide text goes through these two.
// Utf8ToWide: each malformed part of the input (a stray continuation byte,
// a cut sequence, an overlong form, a surrogate, a value above U+10FFFF)
// becomes one U+FFFD. WideToUtf8: a unit that is not a Unicode scalar value
// is written as U+FFFD.
// ---------------------------------------------------------------------------
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

} // namespace KEL
