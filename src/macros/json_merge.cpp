#include "macros/json_merge.h"

#include <algorithm>
#include <map>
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

bool equal(const Json* a, const Json* b) {
    return a == nullptr ? b == nullptr : b != nullptr && *a == *b;
}

// The records of an array by their identity, or nullopt when it is no list of records under
// `key` (an element without it, or one identity twice).
using Records = std::map<std::string, const Json*>;
std::optional<Records> recordsOf(const Json& array, const std::string& key) {
    Records records;
    for (const Json& element : array) {
        const Json* id = element.is_object() ? memberOf(element, key) : nullptr;
        if (id == nullptr || !id->is_string() ||
            !records.emplace(id->get<std::string>(), &element).second) {
            return std::nullopt;
        }
    }
    return records;
}

const Json* find(const Records& records, const std::string& id) {
    const auto it = records.find(id);
    return it == records.end() ? nullptr : it->second;
}

class Merger {
public:
    Merger(const MergeRules& rules, std::vector<std::string>* conflicts)
        : rules_(rules), conflicts_(conflicts) {}

    Value merge(const Json* base, const Json* ours, const Json* theirs, const std::string& at,
                int depth) {
        if (equal(ours, base)) {
            return valueOf(theirs);
        }
        if (equal(theirs, base) || equal(theirs, ours)) {
            return valueOf(ours);
        }
        // Both changed it, differently: merge inside when both sides have the same shape (a
        // member both added counts as added to an empty one).
        if (ours != nullptr && theirs != nullptr && depth < kMaxJsonDepth) {
            const Json emptyObject = Json::object();
            const Json emptyArray = Json::array();
            if (ours->is_object() && theirs->is_object() && (!base || base->is_object())) {
                return mergeObjects(base ? *base : emptyObject, *ours, *theirs, at, depth + 1);
            }
            if (ours->is_array() && theirs->is_array() && (!base || base->is_array())) {
                if (auto merged =
                        mergeArrays(base ? *base : emptyArray, *ours, *theirs, at, depth + 1)) {
                    return merged;
                }
            }
        }
        conflict(at);
        return valueOf(ours);
    }

private:
    void conflict(const std::string& at) {
        if (conflicts_ != nullptr) {
            conflicts_->push_back(at.empty() ? "/" : at);
        }
    }

    Json mergeObjects(const Json& base, const Json& ours, const Json& theirs, const std::string& at,
                      int depth) {
        std::set<std::string> keys;
        for (const Json* side : {&base, &ours, &theirs}) {
            for (auto it = side->begin(); it != side->end(); ++it) {
                keys.insert(it.key());
            }
        }
        Json result = Json::object();
        for (const std::string& key : keys) {
            Value v = merge(memberOf(base, key), memberOf(ours, key), memberOf(theirs, key),
                            at + "/" + key, depth);
            if (v) {
                result[key] = std::move(*v);
            }
        }
        return result;
    }

    std::optional<Json> mergeArrays(const Json& base, const Json& ours, const Json& theirs,
                                    const std::string& at, int depth) {
        for (const std::string& key : rules_.identityKeys) {
            auto b = recordsOf(base, key);
            auto o = recordsOf(ours, key);
            auto t = recordsOf(theirs, key);
            if (b && o && t) {
                return mergeRecords(ours, theirs, {*b, *o, *t}, key, at, depth);
            }
        }
        if (base.size() != ours.size() || ours.size() != theirs.size()) {
            return std::nullopt;
        }
        Json result = Json::array();
        for (std::size_t i = 0; i < ours.size(); ++i) {
            result.push_back(
                *merge(&base[i], &ours[i], &theirs[i], at + "/" + std::to_string(i), depth));
        }
        return result;
    }

    struct Sides {
        const Records& base;
        const Records& ours;
        const Records& theirs;
    };

    // Records in the order the file has them now; ours that the file lacks (added here, or
    // removed there while changed here) follow the record they follow here and what the file
    // gained right after it.
    Json mergeRecords(const Json& ours, const Json& theirs, const Sides& s, const std::string& key,
                      const std::string& at, int depth) {
        std::vector<std::pair<std::string, Json>> result;
        const auto place = [&](const std::string& id) {
            return at + "/{" + key + "=" + id + "}";
        };
        for (const Json& element : theirs) {
            const std::string id = element[key].get<std::string>();
            Value v = merge(find(s.base, id), find(s.ours, id), &element, place(id), depth);
            if (v) {
                result.emplace_back(id, std::move(*v));
            }
        }
        std::string previous; // "" for the start of the list
        for (const Json& element : ours) {
            const std::string id = element[key].get<std::string>();
            if (find(s.theirs, id) == nullptr) {
                Value v = merge(find(s.base, id), &element, nullptr, place(id), depth);
                if (v) {
                    auto after = result.begin();
                    if (!previous.empty()) {
                        after = std::find_if(result.begin(), result.end(),
                                             [&](const auto& r) { return r.first == previous; });
                        after = after == result.end() ? result.end() : after + 1;
                    }
                    // After what the file gained at the same place: it was saved first.
                    while (after != result.end() && find(s.ours, after->first) == nullptr &&
                           find(s.base, after->first) == nullptr) {
                        ++after;
                    }
                    result.emplace(after, id, std::move(*v));
                }
            }
            if (std::any_of(result.begin(), result.end(),
                            [&](const auto& r) { return r.first == id; })) {
                previous = id;
            }
        }
        Json array = Json::array();
        for (auto& [id, value] : result) {
            array.push_back(std::move(value));
        }
        return array;
    }

    const MergeRules& rules_;
    std::vector<std::string>* conflicts_;
};

} // namespace

Json mergeJson(const Json& base, const Json& ours, const Json& theirs, const MergeRules& rules,
               std::vector<std::string>* conflicts) {
    return *Merger(rules, conflicts).merge(&base, &ours, &theirs, "", 0);
}

} // namespace glide::macros
