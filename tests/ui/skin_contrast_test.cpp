// The contrast of every text style of both skins, computed from the skin files: each colour a
// text can take (normal, hot, pushed, selected, disabled) against the background it is drawn
// on (its own for that state, or the nearest one behind it), at least 4.5 : 1. One table over
// the skins' data, so that it keeps holding as pages are added.
#include "toolkit/attribute_parse.h"
#include "toolkit/colour_contrast.h"
#include "toolkit/xml_tree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace glide::toolkit {
namespace {

constexpr double kMinContrast = 4.5;

// `top` laid over the opaque `under`.
Argb over(Argb top, Argb under) {
    const unsigned alpha = top >> 24;
    const auto mix = [&](int shift) {
        const unsigned t = (top >> shift) & 0xFF;
        const unsigned u = (under >> shift) & 0xFF;
        return ((t * alpha + u * (255 - alpha)) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

using Attributes = std::map<QString, QString>; // lower-case name -> value

// The attribute list of a <Default> value: name="value" pairs (quotes as &quot; in the file).
Attributes parseList(const QString& list) {
    Attributes out;
    QString rest = list;
    static const QRegularExpression pair(QStringLiteral(R"re((\w+)\s*=\s*"([^"]*)")re"));
    auto it = pair.globalMatch(rest);
    while (it.hasNext()) {
        const auto m = it.next();
        out[m.captured(1).toLower()] = m.captured(2);
    }
    return out;
}

struct Finding {
    std::string where;
    double ratio;
};

std::string hex(Argb c) {
    return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0')).toUpper().toStdString();
}

class SkinWalk {
public:
    explicit SkinWalk(QString folder) : folder_(std::move(folder)) {}

    void file(const QString& name, Argb background) {
        QFile f(QDir(folder_).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            return;
        }
        const XmlParseResult parsed = parseXml(f.readAll());
        ASSERT_TRUE(parsed.root.has_value()) << name.toStdString();
        std::map<QString, Attributes> defaults;
        walk(*parsed.root, name, background, defaults);
    }

    std::vector<Finding> findings;
    int textStyles = 0;

private:
    void walk(const XmlNode& node, const QString& file, Argb background,
              std::map<QString, Attributes>& defaults) {
        const QString cls = node.name.toLower();
        if (cls == u"default") {
            defaults[node.attribute(u"name").toLower()] = parseList(node.attribute(u"value"));
            return;
        }
        if (cls == u"include") {
            this->file(node.attribute(u"source"), background);
            return;
        }
        Attributes a;
        if (const auto d = defaults.find(cls); d != defaults.end()) {
            a = d->second;
        }
        for (const auto& [k, v] : node.attributes) {
            a[k.toLower()] = v;
        }
        const auto colour = [&](const char* key) -> std::optional<Argb> {
            const auto it = a.find(QLatin1String(key));
            return it != a.end() ? parseColor(it->second) : std::nullopt;
        };
        const auto layered = [&](std::optional<Argb> bk, Argb under) {
            return bk && (*bk >> 24) != 0 ? over(*bk, under) : under;
        };
        const Argb own = layered(colour("bkcolor"), background);
        check(node, file, own, colour, layered);
        for (const XmlNode& child : node.children) {
            walk(child, file, own, defaults);
        }
    }

    template <class C, class L>
    void check(const XmlNode& node, const QString& file, Argb own, const C& colour,
               const L& layered) {
        const auto text = colour("textcolor");
        // Texts on a picture (a badge) or floating over an overlay have no backdrop in the
        // skin's colours: their picture carries the contrast.
        if (!text || node.hasAttribute(u"bkimage") || node.attribute(u"float") == u"true") {
            return;
        }
        const QString name = node.attribute(u"name").isEmpty()
                                 ? node.name + QStringLiteral("@") + QString::number(node.line)
                                 : node.attribute(u"name");
        struct State {
            const char* label;
            const char* textKey;
            const char* bkKey;
        };
        for (const State s : {State{"normal", "textcolor", "bkcolor"},
                              State{"hot", "hottextcolor", "hotbkcolor"},
                              State{"pushed", "pushedtextcolor", "pushedbkcolor"},
                              State{"selected", "selectedtextcolor", "selectedbkcolor"},
                              State{"disabled", "disabledtextcolor", "disabledbkcolor"}}) {
            // A state with a text colour or a background of its own (the other one is the
            // normal state's); the state's background is laid over what is behind the control.
            const auto t = colour(s.textKey);
            const auto bk = colour(s.bkKey);
            if (!t && !bk && std::string_view(s.label) != "normal") {
                continue;
            }
            const Argb fg = t ? *t : *text;
            if ((fg >> 24) == 0) {
                continue;
            }
            const Argb bg = bk ? layered(bk, own) : own;
            const double ratio = contrastRatio(over(fg, bg), bg);
            ++textStyles;
            if (ratio < kMinContrast) {
                findings.push_back({QFileInfo(folder_).fileName().toStdString() + "/" +
                                        file.toStdString() + ":" + name.toStdString() + " " +
                                        s.label + " " + hex(fg) + " on " + hex(bg),
                                    std::floor(ratio * 100) / 100});
            }
        }
    }

    QString folder_;
};

TEST(SkinContrast, EveryTextStyleOfBothSkinsHasAtLeastFourAndAHalfToOne) {
    // Each window of each skin, on the colour its window is filled with.
    struct Skin {
        const char* folder;
        Argb window;
    };
    int styles = 0;
    std::vector<Finding> findings;
    for (const Skin skin : {Skin{"res", 0xFFF0F3F8}, Skin{"res_black", 0xFF181C24}}) {
        SkinWalk walk(QStringLiteral(GLIDE_SKIN_ROOT "/") + QLatin1String(skin.folder));
        const QDir dir(QStringLiteral(GLIDE_SKIN_ROOT "/") + QLatin1String(skin.folder));
        for (const QString& file : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            walk.file(file, skin.window);
        }
        styles += walk.textStyles;
        findings.insert(findings.end(), walk.findings.begin(), walk.findings.end());
    }
    EXPECT_GT(styles, 50); // the walk found the skins' texts
    std::string table;
    for (const Finding& f : findings) {
        table += "  " + f.where + "  " + std::to_string(f.ratio).substr(0, 4) + " : 1\n";
    }
    EXPECT_TRUE(findings.empty()) << "text styles below 4.5 : 1:\n" << table;
}

} // namespace
} // namespace glide::toolkit
