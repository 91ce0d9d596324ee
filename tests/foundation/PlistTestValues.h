/*
 * Gives tests a way to compare two gAny trees and to print them when they differ. Describe and
 * SameValue both call themselves for arrays and dictionaries, and SameValue falls back on
 * Describe's text for the kinds it does not compare itself. Bytes and Hex convert between written
 * values and raw data.
 */
#pragma once
// Helpers of the property-list tests: comparing and showing value trees,
// and bytes written as lists of numbers.
#include "engine/foundation/core/Any.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace PlistTest {

using KEL::gAny;

// A readable form of a value tree, kind included, for failure messages.
inline std::string Describe(const gAny& v)
{
    std::ostringstream s;
    // The prefix keeps kinds apart that would print alike, such as "bool:1" and "int:1". A
    // dictionary holding the int 1 under a prints as "{a=int:1,}", with a comma after each entry.
    if (auto* p = v.TryGet<bool>()) s << "bool:" << *p;
    else if (auto* p = v.TryGet<int32_t>()) s << "int:" << *p;
    else if (auto* p = v.TryGet<uint32_t>()) s << "uint:" << *p;
    else if (auto* p = v.TryGet<int16_t>()) s << "short:" << *p;
    else if (auto* p = v.TryGet<KEL::PlistLong>()) s << "long:" << p->value;
    else if (auto* p = v.TryGet<int64_t>()) s << "int64:" << *p;
    else if (auto* p = v.TryGet<float>()) s << "float:" << *p;
    else if (auto* p = v.TryGet<double>()) s << "real:" << *p;
    else if (auto* p = v.TryGet<std::string>()) s << "string:\"" << *p << '"';
    else if (auto* p = v.TryGet<KEL::gAnyData>()) s << "data[" << p->size() << "]";
    else if (v.Is<KEL::PlistDate>()) s << "date";
    else if (auto* p = v.TryGet<KEL::gAnyArray>()) {
        s << "[";
        for (const auto& item : *p) s << Describe(item) << ",";
        s << "]";
    } else if (auto* p = v.TryGet<KEL::gAnyDict>()) {
        s << "{";
        for (const auto& [k, item] : *p) s << k << "=" << Describe(item) << ",";
        s << "}";
    } else s << "empty";
    return s.str();
}

// Same kind and same value, all the way down (reals bit for bit).
inline bool SameValue(const gAny& a, const gAny& b)
{
    // Lets the code below call b.Get with the kind found in a.
    if (a.type() != b.type())
        return false;
    if (auto* p = a.TryGet<double>()) {
        const double q = b.Get<double>();
        // Comparing bits makes 0.0 and -0.0 differ, and a NaN equal to an identical NaN.
        return std::memcmp(p, &q, sizeof q) == 0;
    }
    if (auto* p = a.TryGet<float>()) {
        const float q = b.Get<float>();
        return std::memcmp(p, &q, sizeof q) == 0;
    }
    if (auto* p = a.TryGet<std::string>())
        return *p == b.Get<std::string>();
    if (auto* p = a.TryGet<KEL::gAnyData>())
        return *p == b.Get<KEL::gAnyData>();
    if (auto* p = a.TryGet<KEL::gAnyArray>()) {
        const auto& q = b.Get<KEL::gAnyArray>();
        if (p->size() != q.size()) return false;
        for (size_t i = 0; i < p->size(); ++i)
            if (!SameValue((*p)[i], q[i])) return false;
        return true;
    }
    if (auto* p = a.TryGet<KEL::gAnyDict>()) {
        const auto& q = b.Get<KEL::gAnyDict>();
        if (p->size() != q.size()) return false;
        // Both are walked in step, so keys must also come in the same order; the size check keeps
        // j within q.
        for (auto i = p->begin(), j = q.begin(); i != p->end(); ++i, ++j)
            if (i->first != j->first || !SameValue(i->second, j->second)) return false;
        return true;
    }
    // Bools and integers end here, where the text shows the full value.
    return Describe(a) == Describe(b);
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    // Keeps the low eight bits: 256 becomes 0 and -1 becomes 255.
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        // High half first: 10 and 255 give "0A FF".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

} // namespace PlistTest
