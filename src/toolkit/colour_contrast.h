// How far apart two colours look: the contrast ratio of their relative luminance, from 1 : 1
// (the same) to 21 : 1 (black on white), the measure the skins' texts and marks are held to.
// Alpha is ignored. Pure functions; any thread.
#pragma once

#include "toolkit/attribute_parse.h"

namespace glide::toolkit {

// The relative luminance of the colour, 0 (black) to 1 (white).
double relativeLuminance(Argb colour);
// The contrast ratio of `a` and `b`, 1 to 21; the same either way round.
double contrastRatio(Argb a, Argb b);
// Opaque white or black, whichever stands out more on `background`.
Argb contrastingInk(Argb background);

} // namespace glide::toolkit
