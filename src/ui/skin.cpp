/*
 * Reads and writes the skin names in the Config section of an ini file, converts between a skin's
 * name and its folder string, and adjusts control widths after a language is chosen. The active
 * name is checked when it is read, so a bad entry falls back to the default skin. Nothing is
 * cached: each read loads the file again.
 */
#include "ui/skin.h"

#include "settings/ini_file.h"
#include "toolkit/control.h"
#include "toolkit/paint_manager.h"

namespace glide::ui {

namespace {

constexpr QLatin1StringView kDefaultSkin{"res"};

QString readName(const settings::IniDocument& ini, std::string_view key) {
    const std::string v = ini.readString("Config", key);
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

} // namespace

std::filesystem::path skinSettingsFile(const std::filesystem::path& programFolder) {
    return programFolder / "res" / "MouseDock" / "MouseA" / "Config" / "DeviceFeature.ini";
}

SkinChoice readSkinChoice(const std::filesystem::path& file) {
    const settings::IniDocument ini = settings::loadIni(file);
    SkinChoice c{readName(ini, "ResPath"), readName(ini, "PreResPath1"),
                 readName(ini, "PreResPath2")};
    // A missing key reads as an empty name and takes this fallback too. The two offered names are
    // returned as read.
    if (!isPlainSkinName(c.active)) {
        c.active = kDefaultSkin;
    }
    return c;
}

bool writeActiveSkin(const std::filesystem::path& file, const QString& skin) {
    return settings::iniWriteString(file, "Config", "ResPath", skin.toStdString());
}

QString nextSkin(const SkinChoice& choice) {
    // With res active and res, res_black offered this gives res_black, and the next switch gives
    // res again. An active skin that is neither of the two goes to the first.
    return choice.active != choice.first ? choice.first : choice.second;
}

QString skinFolder(const QString& skin) {
    return QStringLiteral("./") + skin;
}

QString skinNameOf(const QString& folder) {
    const qsizetype slash = folder.indexOf(u'/');
    return slash < 0 ? folder : folder.mid(slash + 1);
}

bool isPlainSkinName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

void applyControlWidths(toolkit::PaintManagerUI& pm, const std::vector<ControlWidth>& widths) {
    for (const ControlWidth& w : widths) {
        toolkit::ControlUI* control = pm.FindControl(w.control);
        if (control == nullptr) {
            continue;
        }
        const QString type = w.type.toLower();
        // Width 0 means fit to content for a label: its size is estimated from the current one and
        // its top left corner stays put. For the other types 0 matches neither branch and leaves
        // the control alone.
        if (type == u"label" && w.width == 0) {
            const QRect pos = control->GetPos();
            const QSize size = control->EstimateSize(pos.size());
            control->SetPos(QRect(pos.topLeft(), size));
        } else if ((type == u"option" || type == u"button" || type == u"edit" ||
                    type == u"label") &&
                   w.width != 0) {
            control->SetFixedWidth(w.width);
        }
    }
}

} // namespace glide::ui
