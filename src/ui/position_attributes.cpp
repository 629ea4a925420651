/*
 * Reads a JSON description of where a container's controls lie on its pictures, and applies it to
 * a loaded skin. readContainer turns the document into one container record with a list of control
 * records, whose class follows each entry's "type"; it touches no control and keeps what it could
 * read when parts are malformed. applyContainer then sets the container's background and lets each
 * record find its control by name, place it and give it its images. The shared steps are in
 * CControlAttributes, and the derived records override only how images are set or what else is
 * read.
 */
#include "ui/position_attributes.h"

#include "toolkit/control.h"
#include "toolkit/paint_manager.h"
#include "util/log.h"

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace glide::ui {

namespace {

using nlohmann::json;

// Coordinates beyond this are no picture's: such a rectangle counts as absent.
constexpr std::int64_t kMaxCoordinate = 1 << 20;

// The fixed place of an "optver" control's switch, in the control and in the pictures.
constexpr QStringView kSwitchPos{u"34,9,67,15"};
// Both rectangles are left, top, right, bottom and measure 33 x 6 (67 - 34 and 255 - 222 across,
// 15 - 9 and 53 - 47 down), so the switch is drawn unscaled. Change them together.
constexpr QStringView kSwitchSource{u"222,47,255,53"};
constexpr QStringView kValuePos{u"0,40,40,70"};
constexpr QStringView kColourPos{u"0,80,40,90"};

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Prints in every case; the list is filled only when the caller passed one.
void report(std::vector<std::string>* problems, const std::string& text) {
    std::fprintf(stderr, "position file: %s\n", text.c_str());
    if (problems != nullptr) {
        problems->push_back(text);
    }
}

// The member `key` of `object` as a string; nullopt when absent. Throws json::type_error
// when it is of another type.
std::optional<QString> stringMember(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return std::nullopt;
    }
    return fromUtf8(it->get<std::string>());
}

// Writes left, top, right, bottom with the far edges exclusive. QRect::right() would be one too
// small, so the width is added instead: a rectangle at (10, 20) of 30 x 40 gives "10,20,40,60".
QString fourNumbers(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height());
}

// The file name stands between single quotes, so it must not hold one itself; pictureName sees to
// that. Both arguments go into a single arg call, so a "%2" inside a file name is not taken for a
// placeholder.
QString image(const QString& file, QStringView source) {
    return QStringLiteral("file='%1' source='%2'").arg(file, source);
}

void set(toolkit::ControlUI& control, const char* attribute, QStringView value) {
    control.SetAttribute(QLatin1String(attribute), value.toString());
}

void setStateImages(toolkit::ControlUI& control, const QString& normal, const QString& hot,
                    const QString& pushed) {
    set(control, "normalimage", normal);
    set(control, "hotimage", hot);
    set(control, "pushedimage", pushed);
}

} // namespace

// --- a control ---------------------------------------------------------------------------------

bool CControlAttributes::ReadJson(const json& entry) {
    // Returns false when reading stopped partway; the members read until then stay set. The name
    // comes first so that later messages can say which entry they are about.
    try {
        if (auto name = stringMember(entry, "ctrlname")) {
            name_ = std::move(*name);
        }
        if (auto visible = stringMember(entry, "visible")) {
            visible_ = std::move(*visible);
        }
        const auto pos = entry.find("pos");
        if (pos == entry.end()) {
            return true;
        }
        const auto v = pos->get<std::vector<std::int64_t>>();
        if (v.size() != 4) {
            report(nullptr, "\"pos\" of " + name_.toStdString() + " is not four integers");
            return false;
        }
        // Checked while still 64 bits wide, before the narrowing to int. The limit also keeps left
        // + width in fourNumbers far from overflow: at most 2 x 1048576.
        for (const std::int64_t n : v) {
            if (n < -kMaxCoordinate || n > kMaxCoordinate) {
                report(nullptr, "\"pos\" of " + name_.toStdString() + " is out of range");
                return false;
            }
        }
        if (v[2] < 0 || v[3] < 0) {
            report(nullptr, "\"pos\" of " + name_.toStdString() + " has a negative size");
            return true; // no rectangle: neither position nor images change
        }
        // "pos" in the file is left, top, width, height, unlike the skin's attribute: [10, 20, 30,
        // 40] is later written as "10,20,40,60".
        rect_ = QRect(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                      static_cast<int>(v[3]));
    } catch (const json::exception& e) {
        report(nullptr, name_.toStdString() + ": " + e.what());
        return false;
    }
    return true;
}

// The control's own rectangle is also the part cut from the picture, so the control shows just the
// piece it covers. Without a rectangle the source would be "0,0,0,0", but Apply asks for images
// only when there is one.
QString CControlAttributes::Cut(const QString& file) const {
    return image(file, fourNumbers(rect_.value_or(QRect())));
}

// A record with no name, or whose control the skin lacks, is skipped without a message.
void CControlAttributes::Apply(toolkit::PaintManagerUI& pm,
                               const PositionPictures& pictures) const {
    toolkit::ControlUI* control = name_.isEmpty() ? nullptr : pm.FindControl(name_);
    if (control == nullptr) {
        return;
    }
    if (rect_) {
        set(*control, "pos", fourNumbers(*rect_));
        // The place is set even without a picture; images wait for a normal picture unless the
        // type says that it needs none.
        if (!pictures.normal.isEmpty() || !ImagesNeedPicture()) {
            ApplyImages(pm, *control, pictures);
        }
    }
    // Independent of the rectangle: an entry without "pos" can still show or hide its control,
    // provided the container has a normal picture.
    if (TakesVisibility() && visible_ && !pictures.normal.isEmpty()) {
        set(*control, "visible", *visible_);
    }
}

void CButtonAttributes::ApplyImages(toolkit::PaintManagerUI& /*pm*/, toolkit::ControlUI& control,
                                    const PositionPictures& pictures) const {
    setStateImages(control, Cut(pictures.normal), Cut(pictures.over), Cut(pictures.down));
}

// Selected looks the same as pressed: both are cut from the down picture.
void COptionAttributes::ApplyImages(toolkit::PaintManagerUI& pm, toolkit::ControlUI& control,
                                    const PositionPictures& pictures) const {
    CButtonAttributes::ApplyImages(pm, control, pictures);
    set(control, "selectedimage", Cut(pictures.down));
}

void CLabelAttributes::ApplyImages(toolkit::PaintManagerUI& /*pm*/, toolkit::ControlUI& control,
                                   const PositionPictures& pictures) const {
    set(control, "bkimage", Cut(pictures.normal));
}

// The common members are read first; if that fails, "thumbimage" is not looked at. The base's try
// block has ended by then, so a wrong type here needs its own catch.
bool SliderAttributes::ReadJson(const json& entry) {
    if (!CControlAttributes::ReadJson(entry)) {
        return false;
    }
    try {
        if (auto thumb = stringMember(entry, "thumbimage")) {
            thumbImage_ = std::move(*thumb);
        }
    } catch (const json::exception& e) {
        report(nullptr, ControlName().toStdString() + ": " + e.what());
        return false;
    }
    return true;
}

void VerExAuttributes::ApplyImages(toolkit::PaintManagerUI& pm, toolkit::ControlUI& control,
                                   const PositionPictures& pictures) const {
    setStateImages(control, Cut(pictures.normal), Cut(pictures.over), Cut(pictures.down));
    set(control, "selectedimage", Cut(pictures.down));
    // The switch is cut from one fixed place in the pictures, not from this control's rectangle.
    // The three inner controls are looked up below this control, since several such controls may
    // use the same inner names; a missing one is skipped.
    if (toolkit::ControlUI* knob = pm.FindSubControlByName(&control, QStringLiteral("switch"))) {
        set(*knob, "pos", kSwitchPos);
        setStateImages(*knob, image(pictures.normal, kSwitchSource),
                       image(pictures.over, kSwitchSource), image(pictures.down, kSwitchSource));
        set(*knob, "selectedimage", image(pictures.down, kSwitchSource));
    }
    if (toolkit::ControlUI* value = pm.FindSubControlByName(&control, QStringLiteral("value"))) {
        set(*value, "pos", kValuePos);
    }
    if (toolkit::ControlUI* colour = pm.FindSubControlByName(&control, QStringLiteral("color"))) {
        set(*colour, "pos", kColourPos);
    }
}

// Never returns null. The comparison is case-sensitive, so "Button" yields an option record, as
// does an empty type.
std::unique_ptr<CControlAttributes> makeControlAttributes(const std::string& type) {
    if (type == "button") {
        return std::make_unique<CButtonAttributes>();
    }
    if (type == "combo") {
        return std::make_unique<CComboAttributes>();
    }
    if (type == "label") {
        return std::make_unique<CLabelAttributes>();
    }
    if (type == "slider") {
        return std::make_unique<SliderAttributes>();
    }
    if (type == "optver") {
        return std::make_unique<VerExAuttributes>();
    }
    return std::make_unique<COptionAttributes>(); // "option" and anything else
}

// --- a container -------------------------------------------------------------------------------

std::vector<QString> ContainerAttributes::ControlNames() const {
    // One name per record in list order, with empty and repeated names included.
    std::vector<QString> names;
    names.reserve(controls.size());
    for (const auto& c : controls) {
        names.push_back(c->ControlName());
    }
    return names;
}

namespace {

// A picture file name as it may stand inside file='...'.
QString pictureName(const QString& name, std::vector<std::string>* problems) {
    // A refused name becomes empty; for the normal picture that has the same effect as giving
    // none, so Apply leaves out whatever depends on it.
    if (name.contains(u'\'')) {
        report(problems, "picture name " + name.toStdString() + " holds a quote: refused");
        return {};
    }
    return name;
}

// One try block covers all members, so the first of a wrong type ends the reading. With "width"
// given as text, the name is kept, while the height and the pictures stay at their defaults.
void readContainerInfo(const json& info, ContainerAttributes& c,
                       std::vector<std::string>* problems) {
    try {
        if (auto name = stringMember(info, "containname")) {
            c.name = std::move(*name);
        }
        if (const auto w = info.find("width"); w != info.end()) {
            c.width = w->get<int>();
        }
        if (const auto h = info.find("height"); h != info.end()) {
            c.height = h->get<int>();
        }
        // Not passed through pictureName: this is a whole attribute value, handed to the control
        // as it stands, and may contain quotes.
        if (auto bk = stringMember(info, "bkimage")) {
            c.bkimage = std::move(*bk);
        }
        if (auto normal = stringMember(info, "normalimage")) {
            c.pictures.normal = pictureName(*normal, problems);
        }
        if (auto over = stringMember(info, "overimage")) {
            c.pictures.over = pictureName(*over, problems);
        }
        if (auto down = stringMember(info, "downimage")) {
            c.pictures.down = pictureName(*down, problems);
        }
    } catch (const json::exception& e) {
        report(problems, std::string("Containerinfo: ") + e.what());
    }
}

void readControl(const json& entry, ContainerAttributes& c, std::vector<std::string>* problems) {
    if (!entry.is_object()) {
        report(problems, "a Controlinfo entry is not an object");
        return;
    }
    const auto type = entry.find("type");
    // A missing or non-string "type" counts as empty and so gives an option record.
    auto record = makeControlAttributes(
        type != entry.end() && type->is_string() ? type->get<std::string>() : std::string());
    // ReadJson only prints the details, so the caller's list gets this short note instead. The
    // record is kept either way, with what it managed to read.
    if (!record->ReadJson(entry) && problems != nullptr) {
        problems->push_back("entry " + record->ControlName().toStdString() + " read in part");
    }
    c.controls.push_back(std::move(record));
}

} // namespace

// Both sections are optional, and their absence is not reported. A document that is not an object
// gives an empty container.
ContainerAttributes readContainer(const json& doc, std::vector<std::string>* problems) {
    ContainerAttributes c;
    if (!doc.is_object()) {
        report(problems, "the file is not a JSON object");
        return c;
    }
    if (const auto info = doc.find("Containerinfo"); info != doc.end()) {
        if (info->is_object()) {
            readContainerInfo(*info, c, problems);
        } else {
            report(problems, "Containerinfo is not an object");
        }
    }
    if (const auto list = doc.find("Controlinfo"); list != doc.end()) {
        // An object is accepted as well as an array: the loop visits its values and ignores the
        // keys.
        if (list->is_array() || list->is_object()) {
            for (const json& entry : *list) {
                readControl(entry, c, problems);
            }
        } else {
            report(problems, "Controlinfo is neither an array nor an object");
        }
    }
    return c;
}

// False means that the container itself was not found and nothing was changed. A single control
// that is missing does not alter the result.
bool applyContainer(const ContainerAttributes& container, toolkit::PaintManagerUI& pm) {
    toolkit::ControlUI* target =
        container.name.isEmpty() ? nullptr : pm.FindControl(container.name);
    if (target == nullptr) {
        util::debugLog("背景图片设置异常 未找到控件 %s\n", container.name.toUtf8().constData());
        return false;
    }
    set(*target, "bkimage", container.bkimage);
    // The picture is drawn as it is in either direction, so its marks keep their places on it.
    target->SetMirror(false);
    // Applied in list order, so when two records name the same control, the later one wins.
    for (const auto& c : container.controls) {
        c->Apply(pm, container.pictures);
    }
    return true;
}

} // namespace glide::ui
