/*
 * Hands out GLIDE_VERSION, a macro the build has to define.
 */
#include "util/version.h"

namespace glide::util {

std::string_view programVersion() {
    return GLIDE_VERSION;
}

} // namespace glide::util
