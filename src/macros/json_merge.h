// The three-way merge of a document that two programs saved: what this program changed since
// it read the file (`base` -> `ours`) laid over what the file holds now (`theirs`), so that
// neither program's save loses the other's changes. Pure function; any thread.
#pragma once

#include "macros/json_document.h"

#include <string>
#include <vector>

namespace glide::macros {

struct MergeRules {
    // Arrays whose elements are all objects carrying one of these string members, unique
    // within each side (a GUID), are lists of records: they merge record by record, matched
    // by that member, so that a record added, removed or changed on either side stays so.
    // Other arrays merge element by element when all three have one length.
    std::vector<std::string> identityKeys;
};

// Objects merge member by member, arrays as `rules` says; a member or element that only one
// side changed takes that side's value. Where both changed one value to different values, ours
// wins: the save that comes later holds the user's latest choice; so does a record one side
// removed while the other changed it. A member that one side removed and the other left alone
// is removed. Each such value ours won is named in `conflicts` (when given) by its place, e.g.
// "/MacroGrpInfo/{GrpGuid=G1}/MacroName".
Json mergeJson(const Json& base, const Json& ours, const Json& theirs, const MergeRules& rules = {},
               std::vector<std::string>* conflicts = nullptr);

} // namespace glide::macros
