#include "macros/json_document.h"

#include "util/utf16.h"

#include <cmath>

namespace glide::macros {

namespace {

std::string describe(const Json& value) {
    return std::string(value.type_name());
}

} // namespace

std::string JsonPath::text() const {
    if (parent_ == nullptr) {
        return "document";
    }
    std::string out = parent_->parent_ == nullptr ? std::string() : parent_->text();
    if (isIndex_) {
        out += '[';
        out += std::to_string(index_);
        out += ']';
    } else {
        if (!out.empty()) {
            out += '.';
        }
        out += key_;
    }
    return out;
}

void failAt(const JsonPath& at, std::string_view message) {
    std::string text = at.text();
    text += ": ";
    text += message;
    throw JsonError(text);
}

namespace {

// The parser reports the depth of every array and object it starts.
void limitDepth(int depth, Json::parse_event_t event) {
    if (depth >= kMaxJsonDepth && (event == Json::parse_event_t::array_start ||
                                   event == Json::parse_event_t::object_start)) {
        throw JsonError("document nests deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels");
    }
}

Json parseWith(std::string_view text, const Json::parser_callback_t& callback) {
    try {
        return Json::parse(text, callback);
    } catch (const Json::exception& e) {
        throw JsonError(e.what());
    }
}

} // namespace

Json parseJson(std::string_view text) {
    return parseWith(text, [](int depth, Json::parse_event_t event, Json&) {
        limitDepth(depth, event);
        return true;
    });
}

Json parseJsonList(std::string_view text, std::string_view listKey,
                   const std::function<void(const Json& element, std::size_t index)>& take) {
    using Event = Json::parse_event_t;
    // Depth 0 is the top-level object, 1 its members, 2 the elements of a member array.
    enum class At { Before, KeySeen, InList, After } at = At::Before;
    std::size_t index = 0;
    return parseWith(text, [&](int depth, Event event, Json& parsed) {
        limitDepth(depth, event);
        if (depth == 1 && event == Event::key && at == At::Before) {
            at = parsed.is_string() && parsed.get_ref<const std::string&>() == listKey
                     ? At::KeySeen
                     : At::Before;
        } else if (depth == 1 && event == Event::array_start && at == At::KeySeen) {
            at = At::InList;
        } else if (depth == 1 && at == At::KeySeen) {
            at = At::After; // the member is no array: the caller's shape check reports it
        } else if (depth == 1 && event == Event::array_end && at == At::InList) {
            at = At::After;
        } else if (depth == 2 && at == At::InList &&
                   (event == Event::object_end || event == Event::array_end ||
                    event == Event::value)) {
            take(parsed, index++);
            return false; // dropped from the tree
        }
        return true;
    });
}

std::string dumpJson(const Json& value) {
    return value.dump(4, ' ', false, Json::error_handler_t::replace);
}

const Json& requireObject(const Json& value, const JsonPath& at) {
    if (!value.is_object()) {
        failAt(at, "type must be object, but is " + describe(value));
    }
    return value;
}

const Json& requireArray(const Json& value, const JsonPath& at) {
    if (!value.is_array()) {
        failAt(at, "type must be array, but is " + describe(value));
    }
    return value;
}

const Json& requireArray(const Json& value, const JsonPath& at, std::size_t minSize) {
    requireArray(value, at);
    if (value.size() < minSize) {
        failAt(at, std::to_string(minSize) + " elements expected, found " +
                       std::to_string(value.size()));
    }
    return value;
}

const Json* findMember(const Json& object, std::string_view key, const JsonPath& at) {
    requireObject(object, at);
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json& requireMember(const Json& object, std::string_view key, const JsonPath& at) {
    const Json* member = findMember(object, key, at);
    if (member == nullptr) {
        failAt(at, "key '" + std::string(key) + "' not found");
    }
    return *member;
}

std::int64_t readInteger(const Json& value, const JsonPath& at, std::int64_t min,
                         std::int64_t max) {
    std::int64_t result = 0;
    switch (value.type()) {
    case Json::value_t::number_integer:
        result = value.get<std::int64_t>();
        break;
    case Json::value_t::number_unsigned: {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(max)) {
            failAt(at, "value " + std::to_string(u) + " is out of range " + std::to_string(min) +
                           ".." + std::to_string(max));
        }
        result = static_cast<std::int64_t>(u);
        break;
    }
    case Json::value_t::number_float: {
        const double d = std::trunc(value.get<double>());
        if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max))) {
            failAt(at, "value " + value.dump() + " is out of range " + std::to_string(min) + ".." +
                           std::to_string(max));
        }
        result = static_cast<std::int64_t>(d);
        break;
    }
    case Json::value_t::boolean:
        result = value.get<bool>() ? 1 : 0;
        break;
    default:
        failAt(at, "type must be number, but is " + describe(value));
    }
    if (result < min || result > max) {
        failAt(at, "value " + std::to_string(result) + " is out of range " + std::to_string(min) +
                       ".." + std::to_string(max));
    }
    return result;
}

bool readBool(const Json& value, const JsonPath& at) {
    if (!value.is_boolean()) {
        failAt(at, "type must be boolean, but is " + describe(value));
    }
    return value.get<bool>();
}

std::string readString(const Json& value, const JsonPath& at) {
    if (!value.is_string()) {
        failAt(at, "type must be string, but is " + describe(value));
    }
    return value.get<std::string>();
}

std::string readCodeUnitName(const Json& value, const JsonPath& at) {
    requireArray(value, at);
    std::vector<std::uint16_t> units;
    units.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        units.push_back(readNumber<std::uint16_t>(value[i], JsonPath(at, i)));
    }
    return util::utf8FromCodeUnits(units);
}

Json codeUnitName(std::string_view utf8) {
    Json array = Json::array();
    for (const std::uint16_t unit : util::codeUnitsFromUtf8(utf8)) {
        array.push_back(unit);
    }
    return array;
}

} // namespace glide::macros
