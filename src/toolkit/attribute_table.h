// Table-driven attribute parsing. Each control class keeps one sorted constexpr table of its
// own attributes (lower-case names); SetAttribute looks the name up there and hands anything
// else to the base class. The helpers below turn a typed setter into a table entry.
#pragma once

#include "toolkit/attribute_parse.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

namespace glide::toolkit {

enum class AttributeResult {
    Applied,  // the attribute was known and its value read
    Unknown,  // no class in the chain knows the name
    BadValue, // the name is known but the value could not be read; nothing changed
};

template <class C> using AttributeSetter = AttributeResult (*)(C&, const QString&);

template <class C> struct AttributeEntry {
    std::string_view key; // lower case
    AttributeSetter<C> apply;
};

// True when the keys are strictly ascending (binary search needs it; checked at compile time).
template <class C, std::size_t N>
constexpr bool isSortedTable(const std::array<AttributeEntry<C>, N>& table) {
    for (std::size_t i = 1; i < N; ++i) {
        if (!(table[i - 1].key < table[i].key)) {
            return false;
        }
    }
    return true;
}

template <class C, std::size_t N>
const AttributeEntry<C>* findAttribute(const std::array<AttributeEntry<C>, N>& table,
                                       std::string_view key) {
    const auto it =
        std::lower_bound(table.begin(), table.end(), key,
                         [](const AttributeEntry<C>& e, std::string_view k) { return e.key < k; });
    return it != table.end() && it->key == key ? &*it : nullptr;
}

// The attribute name in lower case (attribute names are ASCII; others never match).
[[nodiscard]] inline std::string attributeKey(const QString& name) {
    std::string key = name.trimmed().toLatin1().toStdString();
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return key;
}

template <class C, void (C::*Set)(const QString&)>
AttributeResult textAttr(C& c, const QString& v) {
    (c.*Set)(v);
    return AttributeResult::Applied;
}

template <class C, void (C::*Set)(bool)> AttributeResult boolAttr(C& c, const QString& v) {
    (c.*Set)(parseBool(v));
    return AttributeResult::Applied;
}

template <class C, void (C::*Set)(int)> AttributeResult intAttr(C& c, const QString& v) {
    const auto n = parseInt(v);
    if (!n) {
        return AttributeResult::BadValue;
    }
    (c.*Set)(*n);
    return AttributeResult::Applied;
}

template <class C, void (C::*Set)(Argb)> AttributeResult colorAttr(C& c, const QString& v) {
    const auto colour = parseColor(v);
    if (!colour) {
        return AttributeResult::BadValue;
    }
    (c.*Set)(*colour);
    return AttributeResult::Applied;
}

template <class C, void (C::*Set)(const QRect&)> AttributeResult rectAttr(C& c, const QString& v) {
    const auto r = parseRect(v);
    if (!r) {
        return AttributeResult::BadValue;
    }
    (c.*Set)(*r);
    return AttributeResult::Applied;
}

template <class C, void (C::*Set)(const QMargins&)>
AttributeResult marginsAttr(C& c, const QString& v) {
    const auto m = parseMargins(v);
    if (!m) {
        return AttributeResult::BadValue;
    }
    (c.*Set)(*m);
    return AttributeResult::Applied;
}

template <class C, void (C::*Set)(const QSize&)> AttributeResult sizeAttr(C& c, const QString& v) {
    const auto s = parseSize(v);
    if (!s) {
        return AttributeResult::BadValue;
    }
    (c.*Set)(*s);
    return AttributeResult::Applied;
}

// Image attributes are checked here so that a bad description is reported, not drawn.
template <class C, void (C::*Set)(const QString&)>
AttributeResult imageAttr(C& c, const QString& v) {
    if (!parseImageDesc(v)) {
        return AttributeResult::BadValue;
    }
    (c.*Set)(v);
    return AttributeResult::Applied;
}

} // namespace glide::toolkit
