/*
 * Edits, formats and converts text with no state kept between calls. Formatting runs through
 * FormatWideArgs, which walks the format once, parses each directive, takes one tagged argument
 * for it and sends the characters to a bounded writer. FormatWStringArgs repeats that whole pass
 * with a larger buffer until the output is not cut. Number reading shares one stream-based
 * template, and the UTF-8 pair works one code point at a time, putting U+FFFD where the input has
 * no valid one.
 */
#include "engine/foundation/core/TextUtils.h"

#include <cwchar>
#include <locale>
#include <memory>
#include <sstream>

namespace KEL {

namespace {

template <typename String>
void ReplaceAllIn(String& text, const String& find, const String& replacement)
{
    // An empty search text is found at every position, so without this return the loop would never
    // reach npos.
    if (find.empty())
        return;
    size_t at = text.find(find);
    while (at != String::npos) {
        text.replace(at, find.size(), replacement);
        // Replacing "a" by "aa" in "aba" gives "aaba", goes on at 2, finds the last "a" at 3,
        // gives "aabaa" and stops at 5. Searching from the old position would find the inserted
        // "a" again and never end.
        at = text.find(find, at + replacement.size());
    }
}

} // namespace

void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement)
{
    ReplaceAllIn(text, find, replacement);
}

void ReplaceAllW(std::wstring& text, const std::wstring& find, const std::wstring& replacement)
{
    ReplaceAllIn(text, find, replacement);
}

void SplitStringInto(const std::string& text, char delimiter, bool dropDelimiter,
                     std::deque<std::string>& pieces)
{
    size_t start = 0;
    // Once a trailing delimiter is passed, start equals the size and the loop ends, which is why
    // no empty last piece appears. With dropDelimiter, "a,,b" moves start through 0, 2 and 3 and
    // gives "a", "" and "b".
    while (start < text.size()) {
        const size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return;
        }
        pieces.push_back(text.substr(start, at - start + (dropDelimiter ? 0 : 1)));
        start = at + 1;
    }
}

std::deque<std::string> SplitString(const std::string& text, char delimiter, bool dropDelimiter)
{
    std::deque<std::string> pieces;
    SplitStringInto(text, delimiter, dropDelimiter, pieces);
    return pieces;
}

// ---------------------------------------------------------------------------
// The wide formatter.
// ---------------------------------------------------------------------------
namespace {

// Enough for "%0<1000>.<1000>f" of the largest double: 309 integer digits,
// the point, 1000 decimals and a sign, or a width of 1000.
constexpr size_t kFloatTextCapacity = 1400;

// Writes into the caller's buffer and knows when the buffer is full.
class FormatWriter {
public:
    // One cell is held back for the terminator. The size must be at least 1, or the subtraction
    // wraps; FormatWideArgs returns on 0 before it builds a writer.
    FormatWriter(wchar_t* out, size_t size) : out_(out), room_(size - 1) {}
    bool Full() const { return length_ == room_; }
    size_t Length() const { return length_; }
    // Writes one character; false when there was no room for it.
    bool Put(wchar_t c)
    {
        if (Full())
            return false;
        out_[length_++] = c;
        return true;
    }
    // The length does not advance, so this may be called at any time and a later Put overwrites
    // the null. The length never passes room_, so the cell is always inside the buffer.
    void Terminate() { out_[length_] = L'\0'; }

private:
    wchar_t* out_;
    size_t room_;
    size_t length_ = 0;
};

// A directive's output: every character of it is written with the
// directive's conversion character still unread, so filling the last cell
// cuts the output even on the directive's last character.
bool PutDirectiveChar(FormatWriter& writer, wchar_t c)
{
    // False means either that the character was refused or that it took the last cell. With size
    // 4, "%d" and 123, all three digits are written, yet the third returns false and the result is
    // -1.
    return writer.Put(c) && !writer.Full();
}

bool PutPadding(FormatWriter& writer, size_t count, wchar_t pad)
{
    for (size_t i = 0; i < count; ++i) {
        if (!PutDirectiveChar(writer, pad))
            return false;
    }
    return true;
}

// The parsed form of one directive. hasPrecision separates "%.f", which has precision 0, from
// "%f", which leaves the precision to the library's default. WriteText ignores both zeroPad and
// the precision.
struct Directive {
    bool zeroPad = false;
    int width = 0;
    bool hasPrecision = false;
    int precision = 0;
};

// Reads decimal digits, saturating at the field limit.
int ReadField(const wchar_t*& p)
{
    int value = 0;
    while (*p >= L'0' && *p <= L'9') {
        value = value * 10 + static_cast<int>(*p - L'0');
        // Capping after each digit keeps the next step at 10009 or less, so a long run of digits
        // cannot overflow the int. The digits past the cap are still consumed and do not turn up
        // as ordinary text.
        if (value > kFormatFieldLimit)
            value = kFormatFieldLimit;
        ++p;
    }
    return value;
}

bool WriteInteger(FormatWriter& writer, const Directive& directive, bool negative, uint64_t magnitude)
{
    // The largest uint64_t has 20 decimal digits. They are stored lowest first and written from
    // the end.
    wchar_t digits[24];
    size_t count = 0;
    // The body runs once even for zero, which therefore gives the digit 0.
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const size_t used = count + (negative ? 1 : 0);
    // The comparison comes first because the unsigned subtraction would wrap for a number wider
    // than its field. For -42 in width 6, used is 3 and pad is 3: "   -42" with spaces, "-00042"
    // with zeros.
    const size_t pad = static_cast<size_t>(directive.width) > used ? directive.width - used : 0;
    if (!directive.zeroPad && !PutPadding(writer, pad, L' '))
        return false;
    if (negative && !PutDirectiveChar(writer, L'-'))
        return false;
    if (directive.zeroPad && !PutPadding(writer, pad, L'0'))
        return false;
    while (count > 0) {
        if (!PutDirectiveChar(writer, digits[--count]))
            return false;
    }
    return true;
}

// The text must not be null; WriteConversion has already sorted that case out.
bool WriteText(FormatWriter& writer, const Directive& directive, const wchar_t* text)
{
    const size_t length = std::wcslen(text);
    const size_t width = static_cast<size_t>(directive.width);
    if (length < width && !PutPadding(writer, width - length, L' '))
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (!PutDirectiveChar(writer, text[i]))
            return false;
    }
    return true;
}

// The directive is rebuilt from its parsed parts, so however long its text
// was in the format, the standard formatter sees a short, valid directive
// and its result fits the local buffer.
bool WriteFloat(FormatWriter& writer, const Directive& directive, double value)
{
    // The longest form is "%0*.*f", six characters and the null. Width and precision travel as int
    // arguments, as '*' requires, so "%08.3lf" becomes "%0*.*f" with 8 and 3.
    wchar_t rebuilt[16] = L"%";
    size_t n = 1;
    if (directive.zeroPad)
        rebuilt[n++] = L'0';
    rebuilt[n++] = L'*';
    if (directive.hasPrecision) {
        rebuilt[n++] = L'.';
        rebuilt[n++] = L'*';
    }
    rebuilt[n++] = L'f';
    rebuilt[n] = L'\0';

    wchar_t text[kFloatTextCapacity];
    // When the buffer is too small, swprintf returns a negative value and not the length it needs.
    // The capacity must therefore cover the widest result beforehand, and a higher
    // kFormatFieldLimit needs a higher kFloatTextCapacity.
    int written = directive.hasPrecision
                      ? std::swprintf(text, kFloatTextCapacity, rebuilt, directive.width, directive.precision, value)
                      : std::swprintf(text, kFloatTextCapacity, rebuilt, directive.width, value);
    if (written < 0)
        written = 0; // cannot happen with the caps above; write nothing rather than garbage
    for (int i = 0; i < written; ++i) {
        if (!PutDirectiveChar(writer, text[i]))
            return false;
    }
    return true;
}

// A cursor over the caller's array, which it does not own. Once the end is reached, further calls
// keep returning null.
class ArgumentList {
public:
    ArgumentList(const FormatArg* args, size_t count) : args_(args), count_(count) {}
    // The next argument, or null when none is left.
    const FormatArg* Next() { return next_ < count_ ? &args_[next_++] : nullptr; }

private:
    const FormatArg* args_;
    size_t count_;
    size_t next_ = 0;
};

// How a directive ended: Go carries on, even if nothing was written; Cut makes the formatter
// return -1; NullText makes it return 0.
enum class Step { Go, Cut, NullText };

Step WriteConversion(FormatWriter& writer, wchar_t conversion, const Directive& directive,
                     ArgumentList& arguments)
{
    // The argument is taken before its kind is looked at, so a mismatch still uses it up.
    const FormatArg* arg = arguments.Next();
    if (arg == nullptr)
        return Step::Go;
    bool ok = true;
    switch (conversion) {
    case L'd':
    case L'i':
    case L'u':
        // The argument's kind picks the union member and the sign, not the letter: a signed -1
        // under %u is written as "-1".
        if (arg->kind == FormatArg::Kind::Int) {
            const bool negative = arg->i < 0;
            // Negating the lowest int64_t as a signed value would overflow. The unsigned
            // subtraction wraps to the right magnitude, 9223372036854775808.
            const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(arg->i) : static_cast<uint64_t>(arg->i);
            ok = WriteInteger(writer, directive, negative, magnitude);
        } else if (arg->kind == FormatArg::Kind::UInt) {
            ok = WriteInteger(writer, directive, false, arg->u);
        }
        break;
    case L's':
        if (arg->kind == FormatArg::Kind::Text) {
            if (arg->s == nullptr)
                return Step::NullText;
            ok = WriteText(writer, directive, arg->s);
        }
        break;
    case L'f':
        if (arg->kind == FormatArg::Kind::Double)
            ok = WriteFloat(writer, directive, arg->d);
        break;
    default:
        break;
    }
    return ok ? Step::Go : Step::Cut;
}

// Keep these letters in step with the cases in WriteConversion: one accepted here without a case
// there would consume an argument and write nothing.
bool IsConversion(wchar_t c)
{
    return c == L'd' || c == L'i' || c == L'u' || c == L's' || c == L'f';
}

} // namespace

int FormatWideArgs(wchar_t* out, size_t size, const wchar_t* format, const FormatArg* args,
                   size_t argCount)
{
    // These cases return before the first Terminate, so the buffer is left untouched.
    if (size == 0 || format == nullptr || out == nullptr)
        return 0;
    FormatWriter writer(out, size);
    writer.Terminate();
    ArgumentList arguments(args, argCount);

    const wchar_t* p = format;
    while (*p != L'\0') {
        // Being here means that format characters remain. In size 4, "abc" fills the buffer but
        // leaves the loop with result 3, while "abcd" comes back here and returns -1 with "abc".
        // The check also guarantees room for the single Put calls below.
        if (writer.Full()) {
            writer.Terminate();
            return -1;
        }
        if (*p != L'%') {
            writer.Put(*p++);
            continue;
        }
        ++p;
        if (*p == L'%') {
            writer.Put(*p++);
            continue;
        }
        // A directive. A conversion that ends the formatting early leaves
        // the output ending before the directive.
        writer.Terminate();
        Directive directive;
        // The first zero is always the flag, so "%0d" has zero padding with width 0, and in
        // "%005d" the second zero belongs to the width.
        if (*p == L'0') {
            directive.zeroPad = true;
            ++p;
        }
        directive.width = ReadField(p);
        if (*p == L'.') {
            ++p;
            directive.hasPrecision = true;
            directive.precision = ReadField(p);
        }
        // The length mark changes nothing, because the argument already carries its type. Only one
        // is skipped: "%lld" writes "ld" and consumes no argument.
        if (*p == L'l')
            ++p;
        if (*p == L'\0')
            break; // the format ended inside the directive: drop it
        if (!IsConversion(*p)) {
            writer.Put(*p++); // drop what was read; the character is ordinary text
            continue;
        }
        const Step step = WriteConversion(writer, *p, directive, arguments);
        if (step == Step::NullText) {
            // The text before the directive stays in the buffer: "a%s" with a null text leaves "a"
            // although the result is 0.
            writer.Terminate();
            return 0;
        }
        if (step == Step::Cut) {
            writer.Terminate();
            return -1;
        }
        ++p;
    }
    writer.Terminate();
    return static_cast<int>(writer.Length());
}

int FormatWStringArgs(std::wstring& out, const wchar_t* format, const FormatArg* args, size_t argCount)
{
    // The sizes tried are 64, 320, 576 and so on. Each attempt starts from the first format
    // character and reads the arguments again, so their texts must stay valid until the return.
    size_t size = 64;
    for (;;) {
        // The trailing parentheses zero the buffer. A null format writes nothing into it, and the
        // assign below then still finds an empty text.
        std::unique_ptr<wchar_t[]> buffer(new wchar_t[size]());
        const int result = FormatWideArgs(buffer.get(), size, format, args, argCount);
        // The old text of `out` is untouched until formatting has finished, so an argument may
        // point into it.
        if (result != -1) {
            out.assign(buffer.get());
            return result;
        }
        size += 256;
    }
}

// ---------------------------------------------------------------------------
// Numbers and text.
// ---------------------------------------------------------------------------
namespace {

template <typename T>
T ReadNumber(const std::string& text)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    stream >> std::dec;
    T value = 0;
    stream >> value;
    // A number out of range stores the type's limit and sets the fail state, so this test is what
    // turns "2147483648" into 0 for int32_t. "12px" does not fail and gives 12.
    if (stream.fail())
        return 0;
    return value;
}

} // namespace

int32_t StringToInt(const std::string& text)
{
    return ReadNumber<int32_t>(text);
}

uint32_t StringToUInt(const std::string& text)
{
    return ReadNumber<uint32_t>(text);
}

float StringToFloat(const std::string& text)
{
    return ReadNumber<float>(text);
}

std::string IntToString(int32_t value)
{
    return std::to_string(value);
}

std::string UIntToString(uint32_t value)
{
    return std::to_string(value);
}

std::string BoolToString(bool value)
{
    return IntToString(value ? 1 : 0);
}

std::wstring IntToWString(int32_t value)
{
    return std::to_wstring(value);
}

// ---------------------------------------------------------------------------
// UTF-8 <-> wide.
// ---------------------------------------------------------------------------
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Decodes one code point at text[at]; `used` is the number of bytes taken.
// A malformed sequence takes its longest valid-looking prefix (at least one
// byte) and yields U+FFFD, so each malformed part gives one replacement.
char32_t DecodeOne(const std::string& text, size_t at, size_t& used)
{
    // The caller must pass a position inside the text, as the next line reads a byte without a
    // check.
    const size_t left = text.size() - at;
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    used = 1;
    if (lead < 0x80)
        return lead;

    size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // C0 and C1 could only start overlong forms, and F5 and above only values past U+10FFFF. They
    // fall to the last branch with the stray continuation bytes, each taking one byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong below
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // overlong below
        if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return kReplacement;
    }

    // E2 82 AC starts with value 2, becomes 130 after 82 and 8364 after AC, which is U+20AC.
    for (size_t i = 1; i < length; ++i) {
        if (i >= left)
            return kReplacement;
        const unsigned char c = static_cast<unsigned char>(text[at + i]);
        const bool inRange = (i == 1) ? (c >= low && c <= high) : IsContinuation(c);
        if (!inRange)
            return kReplacement;
        value = (value << 6) | (c & 0x3F);
        // Only an accepted byte is counted, so the byte that breaks a sequence is decoded afresh.
        // E2 82 41 gives one U+FFFD for two bytes, then "A".
        used = i + 1;
    }
    return value;
}

// Expects a valid scalar value and does not check it; WideToUtf8 replaces the others first. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::wstring Utf8ToWide(const std::string& text)
{
    // With a two-byte wchar_t the cast below would cut code points above U+FFFF, so such a build
    // stops here.
    static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32");
    std::wstring out;
    // Each code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t used = 1;
        out.push_back(static_cast<wchar_t>(DecodeOne(text, at, used)));
        at += used;
    }
    return out;
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t unit : text) {
        // wchar_t may be signed; going through uint32_t turns a negative unit into a large value
        // that the range test catches.
        char32_t c = static_cast<char32_t>(static_cast<uint32_t>(unit));
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = kReplacement;
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace KEL
