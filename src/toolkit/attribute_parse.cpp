/*
 * Turns attribute text into typed values in two layers. parseInts reads fixed-length number lists,
 * which the rectangle, margin and size parsers rearrange into Qt types, and splitPairs reads
 * quoted key/value text for image descriptions and attribute lists. A failure at the lower layer
 * is passed up as nullopt, so a caller gets a complete value or none. The functions share no
 * state.
 */
#include "toolkit/attribute_parse.h"

namespace glide::toolkit {

namespace {

// Tokenizing keeps empty parts, and an empty part is not a number, so for four values "1,,3,4"
// fails in parseInt.
template <std::size_t N> std::optional<std::array<int, N>> parseInts(QStringView text) {
    std::array<int, N> out{};
    std::size_t count = 0;
    for (QStringView part : text.tokenize(u',')) {
        // Checked before the store, which keeps `count` inside the array. It also refuses a
        // trailing comma: "1,2,3,4," has an empty fifth part.
        if (count == N) {
            return std::nullopt;
        }
        const auto value = parseInt(part);
        if (!value) {
            return std::nullopt;
        }
        out[count++] = *value;
    }
    if (count != N) {
        return std::nullopt;
    }
    return out;
}

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Reads a quoted value at `pos` (which holds the quote); advances past the closing quote.
std::optional<QString> readQuoted(QStringView text, qsizetype& pos) {
    const QChar quote = text[pos];
    // There is no escape character: the next quote of the same kind ends the value, while the
    // other kind may stand inside it.
    const qsizetype end = text.indexOf(quote, pos + 1);
    if (end < 0) {
        return std::nullopt;
    }
    QString value = text.mid(pos + 1, end - pos - 1).toString();
    pos = end + 1;
    return value;
}

// Splits "key='value' key2='value2'" (quote is ' or ") into pairs.
std::optional<AttributeList> splitPairs(QStringView text, bool singleQuotes) {
    AttributeList out;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (true) {
        while (pos < n && isSpace(text[pos])) {
            ++pos;
        }
        if (pos >= n) {
            // The only successful exit, so empty or blank text gives an empty list, not nullopt.
            return out;
        }
        const qsizetype eq = text.indexOf(u'=', pos);
        if (eq < 0) {
            return std::nullopt;
        }
        // The key is everything up to '=', so blanks before the sign are dropped but blanks inside
        // stay: `a b="1"` gives the key "a b".
        QString key = text.mid(pos, eq - pos).trimmed().toString();
        pos = eq + 1;
        while (pos < n && isSpace(text[pos])) {
            ++pos;
        }
        if (key.isEmpty() || pos >= n) {
            return std::nullopt;
        }
        const QChar q = text[pos];
        // Single quotes count as delimiters only when the caller allows them; otherwise a value
        // opening with one fails the whole text.
        if (q != u'"' && !(singleQuotes && q == u'\'')) {
            return std::nullopt;
        }
        auto value = readQuoted(text, pos);
        if (!value) {
            return std::nullopt;
        }
        out.emplace_back(std::move(key), std::move(*value));
    }
}

} // namespace

std::optional<int> parseInt(QStringView text) {
    bool ok = false;
    // Empty text, trailing letters and values outside the int range all clear `ok`; unlike
    // profileAtoi, "12ab" is refused, not read as 12.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<std::uint32_t> parseUnsigned(QStringView text) {
    const QStringView t = text.trimmed();
    bool ok = false;
    qulonglong value = 0;
    if (t.startsWith(u"0x", Qt::CaseInsensitive)) {
        value = t.mid(2).toULongLong(&ok, 16);
    } else {
        value = t.toULongLong(&ok, 10);
    }
    // Reading into 64 bits first lets this test catch numbers that are too large: 4294967296 is
    // refused instead of wrapping to 0.
    if (!ok || value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

bool parseBool(QStringView text) {
    return text.trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
}

std::optional<std::array<int, 4>> parseFourInts(QStringView text) {
    return parseInts<4>(text);
}
std::optional<std::array<int, 2>> parseTwoInts(QStringView text) {
    return parseInts<2>(text);
}

std::optional<QRect> parseRect(QStringView text) {
    const auto v = parseFourInts(text);
    if (!v) {
        return std::nullopt;
    }
    // QRect takes a width and height, so the corners are subtracted: "10,20,50,80" becomes x 10, y
    // 20, width 40, height 60. An r below l is not refused and gives a negative width.
    return QRect((*v)[0], (*v)[1], (*v)[2] - (*v)[0], (*v)[3] - (*v)[1]);
}

std::optional<QMargins> parseMargins(QStringView text) {
    const auto v = parseFourInts(text);
    if (!v) {
        return std::nullopt;
    }
    return QMargins((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

std::optional<QSize> parseSize(QStringView text) {
    const auto v = parseTwoInts(text);
    if (!v) {
        return std::nullopt;
    }
    return QSize((*v)[0], (*v)[1]);
}

std::optional<Argb> parseColor(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.startsWith(u'#')) {
        const QStringView digits = t.mid(1);
        // The length decides whether alpha is present, so short forms such as "#FFF" are refused.
        if (digits.size() != 6 && digits.size() != 8) {
            return std::nullopt;
        }
        bool ok = false;
        const uint value = digits.toUInt(&ok, 16);
        if (!ok) {
            return std::nullopt;
        }
        // Six digits get full alpha: "#336699" becomes 0xFF336699. Eight digits keep the alpha
        // they state.
        return digits.size() == 6 ? (0xFF000000u | value) : value;
    }
    // No alpha is added on this path: "0x336699" stays 0x00336699, which hasColour treats as not
    // drawn.
    return parseUnsigned(t);
}

std::optional<HAlign> parseHAlign(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.compare(u"left", Qt::CaseInsensitive) == 0) {
        return HAlign::Left;
    }
    if (t.compare(u"center", Qt::CaseInsensitive) == 0) {
        return HAlign::Center;
    }
    if (t.compare(u"right", Qt::CaseInsensitive) == 0) {
        return HAlign::Right;
    }
    return std::nullopt;
}

std::optional<VAlign> parseVAlign(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.compare(u"top", Qt::CaseInsensitive) == 0) {
        return VAlign::Top;
    }
    if (t.compare(u"vcenter", Qt::CaseInsensitive) == 0 ||
        t.compare(u"center", Qt::CaseInsensitive) == 0) {
        return VAlign::Center;
    }
    if (t.compare(u"bottom", Qt::CaseInsensitive) == 0) {
        return VAlign::Bottom;
    }
    return std::nullopt;
}

std::optional<ImageDesc> parseImageDesc(QStringView text) {
    ImageDesc desc;
    const QStringView t = text.trimmed();
    if (t.isEmpty()) {
        return desc;
    }
    // Any '=' selects the pair syntax, so a file name containing one has to be written as
    // file='...'.
    if (!t.contains(u'=')) {
        desc.file = t.toString();
        return desc;
    }
    const auto pairs = splitPairs(t, true);
    if (!pairs) {
        return std::nullopt;
    }
    // Pairs are applied in order, so a repeated key overwrites the earlier value. One bad pair
    // discards the whole description, including fields already filled.
    for (const auto& [key, value] : *pairs) {
        if (key.compare(u"file", Qt::CaseInsensitive) == 0) {
            desc.file = value;
        } else if (key.compare(u"source", Qt::CaseInsensitive) == 0) {
            desc.source = parseRect(value);
            if (!desc.source) {
                return std::nullopt;
            }
        } else if (key.compare(u"dest", Qt::CaseInsensitive) == 0) {
            desc.dest = parseRect(value);
            if (!desc.dest) {
                return std::nullopt;
            }
        } else if (key.compare(u"corner", Qt::CaseInsensitive) == 0) {
            const auto m = parseMargins(value);
            if (!m) {
                return std::nullopt;
            }
            desc.corner = *m;
        } else if (key.compare(u"fade", Qt::CaseInsensitive) == 0) {
            const auto f = parseInt(value);
            if (!f || *f < 0 || *f > 255) {
                return std::nullopt;
            }
            desc.fade = *f;
        } else if (key.compare(u"xtiled", Qt::CaseInsensitive) == 0) {
            // Tiling flags cannot fail: parseBool takes anything but "true" as false.
            desc.xtiled = parseBool(value);
        } else if (key.compare(u"ytiled", Qt::CaseInsensitive) == 0) {
            desc.ytiled = parseBool(value);
        } else {
            return std::nullopt;
        }
    }
    return desc;
}

std::optional<AttributeList> parseAttributeList(QStringView text) {
    // Only double quotes delimit here, so an image description can be nested whole:
    // `image="file='a.png' fade='128'"` gives one pair whose value parseImageDesc can read.
    return splitPairs(text, false);
}

QString formatColor(Argb colour) {
    // Padding to eight digits keeps leading zeros, so 0x00336699 gives "#00336699" and parseColor
    // reads the same number back.
    return QStringLiteral("#%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace glide::toolkit
