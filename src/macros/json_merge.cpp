#include "macros/json_merge.h"

#include <optional>
#include <set>
#include <string>

namespace glide::macros {

namespace {

using Value = std::optional<Json>; // nullopt: the member is absent on that side

const Json* memberOf(const Json& object, const std::string& key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

Value valueOf(const Json* v) {
    return v == nullptr ? Value() : Value(*v);
}

Value merge(const Json* base, const Json* ours, const Json* theirs, int depth);

Json mergeObjects(const Json& base, const Json& ours, const Json& theirs, int depth) {
    std::set<std::string> keys;
    for (const Json* side : {&base, &ours, &theirs}) {
        for (auto it = side->begin(); it != side->end(); ++it) {
            keys.insert(it.key());
        }
    }
    Json result = Json::object();
    for (const std::string& key : keys) {
        Value v = merge(memberOf(base, key), memberOf(ours, key), memberOf(theirs, key), depth);
        if (v) {
            result[key] = std::move(*v);
        }
    }
    return result;
}

Json mergeArrays(const Json& base, const Json& ours, const Json& theirs, int depth) {
    Json result = Json::array();
    for (std::size_t i = 0; i < ours.size(); ++i) {
        result.push_back(*merge(&base[i], &ours[i], &theirs[i], depth));
    }
    return result;
}

bool equal(const Json* a, const Json* b) {
    return a == nullptr ? b == nullptr : b != nullptr && *a == *b;
}

Value merge(const Json* base, const Json* ours, const Json* theirs, int depth) {
    if (equal(ours, base)) {
        return valueOf(theirs);
    }
    if (equal(theirs, base) || equal(theirs, ours)) {
        return valueOf(ours);
    }
    // Both changed it, differently: merge inside when all three have the same shape.
    if (base != nullptr && ours != nullptr && theirs != nullptr && depth < kMaxJsonDepth) {
        if (base->is_object() && ours->is_object() && theirs->is_object()) {
            return mergeObjects(*base, *ours, *theirs, depth + 1);
        }
        if (base->is_array() && ours->is_array() && theirs->is_array() &&
            base->size() == ours->size() && ours->size() == theirs->size()) {
            return mergeArrays(*base, *ours, *theirs, depth + 1);
        }
    }
    return valueOf(ours);
}

} // namespace

Json mergeJson(const Json& base, const Json& ours, const Json& theirs) {
    return *merge(&base, &ours, &theirs, 0);
}

} // namespace glide::macros
