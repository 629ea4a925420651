// The loop-mode options of the macro page ("MacroLoopMode"), in their order on the page:
// until released, until clicked again, a number of times. Page-internal.
#pragma once

#include "macros/macro_library.h"

#include <array>
#include <string_view>

#include <QLatin1StringView>

namespace glide::macros::pages {

struct LoopOption {
    QLatin1StringView control;
    std::string_view option;
};
inline constexpr std::array<LoopOption, 3> kLoopOptions{{
    {QLatin1StringView("opt_Macro_CycleUntilRelease"), kCycleUntilRelease},
    {QLatin1StringView("opt_Macro_CycleUntilClick"), kCycleUntilClick},
    {QLatin1StringView("opt_Macro_CycleTimes"), kCycleTimes},
}};

} // namespace glide::macros::pages
