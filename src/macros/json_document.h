// Checked reading of Glide's JSON documents (macro library, group files, key-sequence lists,
// mouse configurations). Every reader either returns a value of the wanted type and range or
// throws JsonError with the place and the reason ("MacroGrpInfo[0].GrpName: type must be array,
// but is string"), so that a loader can catch one exception type where it reads a file and
// keep its record unchanged. Numbers never wrap: a value outside the field's range is an error.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace glide::macros {

using Json = nlohmann::json;

// Deepest nesting a document may have. Glide's own formats need 8 levels; the limit keeps the
// recursive copy and dump of a hostile file from exhausting the stack.
inline constexpr int kMaxJsonDepth = 64;

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a value sits in its document, as a chain of keys and indices kept on the caller's
// stack. The text is only made when an error is reported. A JsonPath refers to its parent and
// key: both must outlive it.
class JsonPath {
public:
    JsonPath() = default; // the document itself
    JsonPath(const JsonPath& parent, std::string_view key) : parent_(&parent), key_(key) {}
    JsonPath(const JsonPath& parent, std::size_t index)
        : parent_(&parent), index_(index), isIndex_(true) {}

    // "mouseconfig.mouseadv[1].cruseldpi"; "document" for the root.
    [[nodiscard]] std::string text() const;

private:
    const JsonPath* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

// Throws JsonError "<path>: <message>".
[[noreturn]] void failAt(const JsonPath& at, std::string_view message);

// Parses a whole document. Throws JsonError with the parser's message when `text` is not JSON
// or nests deeper than kMaxJsonDepth.
Json parseJson(std::string_view text);

// Parses a document whose top-level object holds the array `listKey`, and hands each element
// of that array to `take` (with its index) as soon as the element is complete, then drops it:
// a long list never stands in memory as a whole tree. Returns the rest of the document, the
// array left empty (the caller checks its shape as usual). Throws what parseJson throws, and
// what `take` throws. Only the first member named `listKey` is handed over element by element.
Json parseJsonList(std::string_view text, std::string_view listKey,
                   const std::function<void(const Json& element, std::size_t index)>& take);

// Serialises with 4-space indentation, as every Glide document is written. Never throws: text
// that is not valid UTF-8 is written with U+FFFD in its place.
std::string dumpJson(const Json& value);

// `value` must be an object (array); returns it.
const Json& requireObject(const Json& value, const JsonPath& at);
const Json& requireArray(const Json& value, const JsonPath& at);
// An array of at least `minSize` elements.
const Json& requireArray(const Json& value, const JsonPath& at, std::size_t minSize);
// Member `key` of the object `object` (at `at`); throws when `object` is not an object or the
// member is missing.
const Json& requireMember(const Json& object, std::string_view key, const JsonPath& at);
// The member, or nullptr when it is missing; throws when `object` is not an object.
const Json* findMember(const Json& object, std::string_view key, const JsonPath& at);

// An integer in [min, max]. Accepts what the JSON reader converts to a number: integers,
// floating-point numbers (truncated toward zero) and booleans (0, 1).
std::int64_t readInteger(const Json& value, const JsonPath& at, std::int64_t min, std::int64_t max);

template <class T> T readNumber(const Json& value, const JsonPath& at) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "fields are at most 32 bits wide");
    return static_cast<T>(
        readInteger(value, at, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Member `key` of `object` read as a number of type T.
template <class T> T readNumber(const Json& object, std::string_view key, const JsonPath& at) {
    return readNumber<T>(requireMember(object, key, at), JsonPath(at, key));
}

bool readBool(const Json& value, const JsonPath& at); // JSON true or false only
std::string readString(const Json& value, const JsonPath& at);

// A name kept as an array of UTF-16 code units (numbers 0..65535), as UTF-8.
std::string readCodeUnitName(const Json& value, const JsonPath& at);
// The array of code units for a name.
Json codeUnitName(std::string_view utf8);

} // namespace glide::macros
