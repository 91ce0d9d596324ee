#pragma once
// The nine anchor points of a quad (its hot spot) and their names in XML.
//   0 HS_UL  1 HS_MU  2 HS_UR
//   3 HS_ML  4 HS_MID 5 HS_MR
//   6 HS_DL  7 HS_MD  8 HS_DR
#include <string>

namespace KEL {

constexpr int kHotSpotMiddle = 4;

// The code of a hot-spot name; exact and case-sensitive, anything else is
// the middle (4).
int HotSpotFromName(const std::string& name);

} // namespace KEL
