// The version of this build of Glide ("1.0.0"), as the project declares it.
#pragma once

#include <string_view>

namespace glide::util {

[[nodiscard]] std::string_view programVersion();

} // namespace glide::util
