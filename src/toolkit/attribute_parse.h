// Parsers for the value syntax of skin attributes: numbers, rectangles, sizes, colours,
// alignments, image descriptions and attribute lists. Each returns nullopt on text it cannot
// read, so that callers report the attribute instead of applying a wrong value. Pure
// functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

namespace glide::toolkit {

// An ARGB colour as the toolkit uses it (0xAARRGGBB).
using Argb = std::uint32_t;

// A decimal integer, optionally signed, surrounding spaces allowed.
[[nodiscard]] std::optional<int> parseInt(QStringView text);
// A decimal or 0x-prefixed hexadecimal unsigned number up to 32 bits.
[[nodiscard]] std::optional<std::uint32_t> parseUnsigned(QStringView text);
// "true" in any letter case is true; every other text is false.
[[nodiscard]] bool parseBool(QStringView text);
// Exactly `N` comma-separated integers.
[[nodiscard]] std::optional<std::array<int, 4>> parseFourInts(QStringView text);
[[nodiscard]] std::optional<std::array<int, 2>> parseTwoInts(QStringView text);
// "l,t,r,b" as the rectangle from (l,t) to (r,b), r and b exclusive.
[[nodiscard]] std::optional<QRect> parseRect(QStringView text);
// "l,t,r,b" as margins.
[[nodiscard]] std::optional<QMargins> parseMargins(QStringView text);
// "w,h".
[[nodiscard]] std::optional<QSize> parseSize(QStringView text);
// "#AARRGGBB", "#RRGGBB" (opaque), "0xAARRGGBB" or a decimal number.
[[nodiscard]] std::optional<Argb> parseColor(QStringView text);
// Whether a colour is drawn at all: a colour with alpha 0 (also the unset 0) is not.
[[nodiscard]] constexpr bool hasColour(Argb c) {
    return (c >> 24) != 0;
}

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
// "left", "center", "right".
[[nodiscard]] std::optional<HAlign> parseHAlign(QStringView text);
// "top", "vcenter" (or "center"), "bottom".
[[nodiscard]] std::optional<VAlign> parseVAlign(QStringView text);

// An image description: "file='a.png' source='0,0,32,32' dest='2,2,30,30' corner='4,4,4,4'
// fade='128' xtiled='true' ytiled='true'", or a plain file name. `source` cuts the picture
// (in picture pixels), `dest` places it inside the control (control coordinates), `corner`
// keeps the margins unscaled when the rest stretches.
struct ImageDesc {
    QString file;
    std::optional<QRect> source;
    std::optional<QRect> dest;
    QMargins corner;
    int fade = 255;
    bool xtiled = false;
    bool ytiled = false;
};
// The description, or nullopt for an unknown key, an unterminated quote or a bad number.
// An empty text gives an empty description (no image).
[[nodiscard]] std::optional<ImageDesc> parseImageDesc(QStringView text);

// An attribute list: name="value" pairs separated by spaces, as used by <Default value>,
// <Style value> and ApplyAttributeList. Nullopt on a missing '=' or quote.
using AttributeList = std::vector<std::pair<QString, QString>>;
[[nodiscard]] std::optional<AttributeList> parseAttributeList(QStringView text);

// The colour as "#AARRGGBB" (for messages and tests).
[[nodiscard]] QString formatColor(Argb colour);

} // namespace glide::toolkit
