// The three-way merge of a document that two programs saved: what this program changed since
// it read the file (`base` -> `ours`) laid over what the file holds now (`theirs`), so that
// neither program's save loses the other's changes. Pure function; any thread.
#pragma once

#include "macros/json_document.h"

namespace glide::macros {

// Objects merge member by member and arrays of one length element by element; a member or
// element that only one side changed takes that side's value. Where both changed one value
// to different values, ours wins: the save that comes later holds the user's latest choice.
// A member that one side removed and the other left alone is removed.
Json mergeJson(const Json& base, const Json& ours, const Json& theirs);

} // namespace glide::macros
