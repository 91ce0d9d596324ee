/*
 * Maps a hot-spot name to its index in a fixed table: "HS_MR" gives 5, while "hs_mr" falls back to
 * 4.
 */
#include "engine/foundation/core/HotSpot.h"

namespace KEL {

int HotSpotFromName(const std::string& name)
{
    static const char* const kNames[9] = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID",
                                          "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (int code = 0; code < 9; ++code)
        if (name == kNames[code])
            return code;
    return kHotSpotMiddle;
}

} // namespace KEL
