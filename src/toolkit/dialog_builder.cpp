/*
 * Builds a tree of controls from skin XML, taken from a file or a string. Both entry points clear
 * the old messages, set up a Context and pass the bytes on to be parsed; the nodes are then walked
 * recursively, and an include continues the same walk in another file. If the outermost source
 * cannot be read or parsed, or holds no control, the result is nullptr with the reason in error_.
 * Trouble further down only adds to warnings_, and the walk goes on. The manager is optional:
 * without it, fonts, defaults, styles and window attributes are passed over.
 */
#include "toolkit/dialog_builder.h"

#include "toolkit/attribute_parse.h"
#include "toolkit/container_base.h"
#include "toolkit/control.h"
#include "toolkit/control_factory.h"
#include "toolkit/paint_manager.h"
#include "toolkit/xml_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace glide::toolkit {

namespace {

constexpr qint64 kMaxSkinFileBytes = qint64{8} * 1024 * 1024;

bool is(const XmlNode& node, QStringView name) {
    return node.name.compare(name, Qt::CaseInsensitive) == 0;
}

// On failure the reason is in *error, which must not be null. An empty file is no failure here; it
// comes back as an empty array and is left to the parser.
std::optional<QByteArray> readSkinFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read skin file \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Tested before reading, so an oversized file is not loaded into memory. Exactly 8388608 bytes
    // still pass.
    if (file.size() > kMaxSkinFileBytes) {
        *error = QStringLiteral("skin file \"%1\" is larger than %2 bytes")
                     .arg(path)
                     .arg(kMaxSkinFileBytes);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

// What one build hands down through the recursion. The include stack serves three tests: whether a
// file includes itself, how deep the includes nest, and whether the current source is the
// outermost one.
struct DialogBuilder::Context {
    IDialogBuilderCallback* callback = nullptr;
    PaintManagerUI* pm = nullptr;
    QStringList includeStack; // files being built, outermost first
};

ControlUI* DialogBuilder::Create(const QString& file, IDialogBuilderCallback* callback,
                                 PaintManagerUI* manager, ControlUI* parent) {
    error_.clear();
    warnings_.clear();
    const QString path = manager != nullptr ? manager->ResolveFile(file) : file;
    const auto data = readSkinFile(path, &error_);
    if (!data) {
        return nullptr;
    }
    // The outermost file is on the stack from the start, so an include that leads back to it is
    // found as a cycle.
    Context ctx{callback, manager, {QFileInfo(path).absoluteFilePath()}};
    return build(*data, path, parent, ctx);
}

ControlUI* DialogBuilder::CreateFromString(const QString& xml, IDialogBuilderCallback* callback,
                                           PaintManagerUI* manager, ControlUI* parent) {
    error_.clear();
    warnings_.clear();
    // The placeholder keeps the stack at one entry for the outermost source, which is what lets a
    // <Window> in the string set the window's attributes.
    Context ctx{callback, manager, {QStringLiteral("<string>")}};
    return build(xml.toUtf8(), QStringLiteral("<string>"), parent, ctx);
}

// With a parent, the controls are already added to it on return and the result is the first of
// them; without one, the result is the root control, not yet placed anywhere.
ControlUI* DialogBuilder::build(const QByteArray& data, const QString& source, ControlUI* parent,
                                Context& ctx) {
    XmlParseResult parsed = parseXml(data);
    if (!parsed.root) {
        error_ = QStringLiteral("%1: %2").arg(source, parsed.error);
        return nullptr;
    }
    ControlUI* first = nullptr;
    buildRoot(*parsed.root, source, parent, &first, ctx);
    if (first == nullptr) {
        error_ = QStringLiteral("%1: no control to build").arg(source);
    }
    return first;
}

// A <Window> root makes no control of its own: its children go straight into `parent`. Any other
// root element is itself built as a control.
void DialogBuilder::buildRoot(const XmlNode& root, const QString& source, ControlUI* parent,
                              ControlUI** first, Context& ctx) {
    if (is(root, u"Window")) {
        // One entry means the outermost source. An included file may have a <Window> root too, but
        // then only its children count and the window keeps its attributes.
        if (ctx.includeStack.size() == 1) {
            applyWindowAttributes(root, source, ctx);
        }
        buildChildren(root, source, parent, first, ctx);
        return;
    }
    ControlUI* control = buildControl(root, source, parent, ctx);
    if (control != nullptr && first != nullptr && *first == nullptr) {
        *first = control;
    }
}

// `first` receives the first control built and is nullptr below a control, where nobody asks for
// it. Nodes are handled in document order, and defaults are looked up as each control is made, so
// a <Default> comes too late for the controls before it.
void DialogBuilder::buildChildren(const XmlNode& node, const QString& source, ControlUI* parent,
                                  ControlUI** first, Context& ctx) {
    for (const XmlNode& child : node.children) {
        if (is(child, u"Font")) {
            addFont(child, source, ctx);
        } else if (is(child, u"Default")) {
            if (ctx.pm != nullptr) {
                ctx.pm->AddDefaultAttributeList(child.attribute(u"name"),
                                                child.attribute(u"value"));
            }
        } else if (is(child, u"Style")) {
            if (ctx.pm != nullptr) {
                ctx.pm->AddStyle(child.attribute(u"name"), child.attribute(u"value"));
            }
        } else if (is(child, u"Include")) {
            include(child, source, parent, first, ctx);
        } else {
            // Without a parent there is room for one control only, the one returned. The test
            // comes before building, so a surplus control is never created; with a parent,
            // siblings are simply added one after the other.
            const bool topLevel = parent == nullptr && first != nullptr;
            if (topLevel && *first != nullptr) {
                warn(source, child.line,
                     QStringLiteral("a second root control <%1> is ignored").arg(child.name));
                continue;
            }
            ControlUI* control = buildControl(child, source, parent, ctx);
            if (control != nullptr && first != nullptr && *first == nullptr) {
                *first = control;
            }
        }
    }
}

// Works in a fixed order: create, attach to the manager, default attributes, own attributes,
// children, and last the parent. Returns nullptr for an unknown class or when the parent refuses
// the control.
ControlUI* DialogBuilder::buildControl(const XmlNode& node, const QString& source,
                                       ControlUI* parent, Context& ctx) {
    // The callback is asked first, so an application can add classes or put its own in place of a
    // built-in one; nullptr from it falls back to the built-in table.
    ControlUI* control = ctx.callback != nullptr ? ctx.callback->CreateControl(node.name) : nullptr;
    if (control == nullptr) {
        control = CreateBuiltinControl(node.name);
    }
    if (control == nullptr) {
        warn(source, node.line,
             QStringLiteral("unknown control class <%1> is skipped").arg(node.name));
        return nullptr;
    }
    // Done before the attributes, so the control knows its manager and parent while they are
    // applied. With init false this call registers no names, option groups or texts.
    if (ctx.pm != nullptr) {
        control->SetManager(ctx.pm, parent, false);
    }
    const auto applyOne = [&](const QString& name, const QString& value) {
        switch (control->SetAttribute(name, value)) {
        case AttributeResult::Applied:
            // SetAttribute reports only success, so the value is parsed again to get at the file
            // name. The test goes by the end of the name in any letter case, and a description
            // without a file is not recorded.
            if (name.endsWith(QLatin1String("image"), Qt::CaseInsensitive)) {
                if (const auto desc = parseImageDesc(value); desc && !desc->file.isEmpty()) {
                    pictures_.push_back({control, desc->file});
                }
            }
            break;
        case AttributeResult::Unknown:
            warn(source, node.line,
                 QStringLiteral("<%1> has no attribute \"%2\"").arg(node.name, name));
            break;
        case AttributeResult::BadValue:
            warn(source, node.line,
                 QStringLiteral("<%1> cannot read %2=\"%3\"").arg(node.name, name, value));
            break;
        }
    };
    // Defaults go first so that the element's own attributes win: with width="80" as default and
    // width="120" on the element, the control is given 80 and then 120. Warnings about a default
    // carry the line of the element that uses it.
    if (ctx.pm != nullptr) {
        const QString defaults = ctx.pm->GetDefaultAttributeList(node.name);
        if (!defaults.isEmpty()) {
            if (const auto pairs = parseAttributeList(defaults)) {
                for (const auto& [name, value] : *pairs) {
                    applyOne(name, value);
                }
            } else {
                warn(
                    source, node.line,
                    QStringLiteral("the default attributes of <%1> cannot be read").arg(node.name));
            }
        }
    }
    for (const auto& [name, value] : node.attributes) {
        applyOne(name, value);
    }
    if (!node.children.empty()) {
        // Only the children are dropped here; the control itself is kept and still added to its
        // parent.
        if (control->GetContainer() == nullptr) {
            warn(source, node.line,
                 QStringLiteral("<%1> holds no children; its children are skipped").arg(node.name));
        } else {
            buildChildren(node, source, control, nullptr, ctx);
        }
    }
    // Comes last, so the container receives the control with its attributes set and its children
    // in place.
    if (parent != nullptr) {
        IContainerUI* container = parent->GetContainer();
        if (container == nullptr || !container->Add(control)) {
            warn(source, node.line,
                 QStringLiteral("<%1> cannot be added to its parent").arg(node.name));
            delete control;
            return nullptr;
        }
    }
    return control;
}

// Builds the root of another file in place of the element, `count` times from a single parse.
// Whatever goes wrong is a warning at the including line and skips this include alone.
void DialogBuilder::include(const XmlNode& node, const QString& source, ControlUI* parent,
                            ControlUI** first, Context& ctx) {
    const QString file = node.attribute(u"source");
    if (file.isEmpty()) {
        warn(source, node.line, QStringLiteral("<Include> without source is skipped"));
        return;
    }
    int count = 1;
    if (node.hasAttribute(u"count")) {
        const auto n = parseInt(node.attribute(u"count"));
        // A bad count skips the whole include and does not fall back to 1; only a missing count
        // means 1.
        if (!n || *n < 1 || *n > 1000) {
            warn(source, node.line, QStringLiteral("<Include> count must be 1..1000"));
            return;
        }
        count = *n;
    }
    // The resource path first, then beside the including file.
    QString path = ctx.pm != nullptr ? ctx.pm->ResolveFile(file) : file;
    // From "skins/main.xml", the source "parts/row.xml" is also tried as "skins/parts/row.xml".
    // For a skin given as a string, this second place is the working directory. If neither exists,
    // the first path stays and the read below reports it.
    if (!QFileInfo::exists(path) && !QDir::isAbsolutePath(file)) {
        const QString beside = QFileInfo(source).dir().filePath(file);
        if (QFileInfo::exists(beside)) {
            path = beside;
        }
    }
    // Absolute paths let a relative and a full path to one file compare equal. Only files still
    // being built are on the stack, so including a file twice side by side is allowed.
    const QString key = QFileInfo(path).absoluteFilePath();
    if (ctx.includeStack.contains(key)) {
        warn(source, node.line, QStringLiteral("\"%1\" includes itself; skipped").arg(file));
        return;
    }
    // The stack also counts the outermost source. With a limit of 3 it could grow to 4 entries,
    // and a fourth nested include would be refused.
    if (ctx.includeStack.size() > kMaxIncludeDepth) {
        warn(source, node.line,
             QStringLiteral("includes nest deeper than %1; \"%2\" skipped")
                 .arg(kMaxIncludeDepth)
                 .arg(file));
        return;
    }
    QString error;
    const auto data = readSkinFile(path, &error);
    if (!data) {
        warn(source, node.line, error);
        return;
    }
    const XmlParseResult parsed = parseXml(*data);
    if (!parsed.root) {
        warn(source, node.line, QStringLiteral("%1: %2").arg(path, parsed.error));
        return;
    }
    // Pushed only once the file is parsed, so the early returns above have nothing to undo. It
    // stays on the stack for all copies and must be popped after them, or a later include of the
    // same file would look like a cycle.
    ctx.includeStack.push_back(key);
    for (int i = 0; i < count; ++i) {
        buildRoot(*parsed.root, path, parent, first, ctx);
    }
    ctx.includeStack.pop_back();
}

// Writes straight into the manager's window attributes. A value that cannot be read gives a
// warning and leaves its field as it was.
void DialogBuilder::applyWindowAttributes(const XmlNode& node, const QString& source,
                                          Context& ctx) {
    if (ctx.pm == nullptr) {
        return;
    }
    WindowAttributes& w = ctx.pm->GetWindowAttributes();
    for (const auto& [name, value] : node.attributes) {
        const QString key = name.toLower();
        bool ok = true;
        // These four share one format, so one branch parses the value and the key then picks the
        // field to write.
        if (key == QLatin1String("size") || key == QLatin1String("mininfo") ||
            key == QLatin1String("maxinfo") || key == QLatin1String("roundcorner")) {
            const auto size = parseSize(value);
            ok = size.has_value();
            if (ok) {
                QSize& target = key == QLatin1String("size")      ? w.size
                                : key == QLatin1String("mininfo") ? w.minInfo
                                : key == QLatin1String("maxinfo") ? w.maxInfo
                                                                  : w.roundCorner;
                target = *size;
            }
        } else if (key == QLatin1String("caption")) {
            const auto v = parseFourInts(value);
            ok = v.has_value();
            if (ok) {
                w.caption = *v;
            }
        } else if (key == QLatin1String("focuscolor") || key == QLatin1String("tooltipbkcolor") ||
                   key == QLatin1String("tooltiptextcolor")) {
            const auto v = parseColor(value);
            ok = v.has_value();
            if (ok) {
                (key == QLatin1String("focuscolor")       ? w.focusColor
                 : key == QLatin1String("tooltipbkcolor") ? w.toolTipBkColor
                                                          : w.toolTipTextColor) = *v;
            }
        } else if (key == QLatin1String("titleid")) {
            w.titleId = value;
        } else if (key == QLatin1String("opacity")) {
            const auto v = parseInt(value);
            // A number outside 0..255 counts as unreadable: "256" gives the warning and does not
            // touch the opacity.
            ok = v.has_value() && *v >= 0 && *v <= 255;
            if (ok) {
                w.opacity = *v;
            }
        } else {
            warn(source, node.line, QStringLiteral("<Window> has no attribute \"%1\"").arg(name));
            // Skips the check below, since an unknown name already has its warning.
            continue;
        }
        if (!ok) {
            warn(source, node.line,
                 QStringLiteral("<Window> cannot read %1=\"%2\"").arg(name, value));
        }
    }
}

// A font without a usable id is dropped, whereas a bad size only gives a warning and the font is
// added with the size FontInfo starts with.
void DialogBuilder::addFont(const XmlNode& node, const QString& source, Context& ctx) {
    if (ctx.pm == nullptr) {
        return;
    }
    const auto id = parseInt(node.attribute(u"id"));
    if (!id || *id < 0) {
        warn(source, node.line, QStringLiteral("<Font> needs an id of 0 or more"));
        return;
    }
    FontInfo info;
    // "face" is read only when "name" is absent; a "name" that is present but empty still wins.
    info.face = node.hasAttribute(u"name") ? node.attribute(u"name") : node.attribute(u"face");
    if (node.hasAttribute(u"size")) {
        const auto size = parseInt(node.attribute(u"size"));
        if (!size || *size <= 0) {
            warn(source, node.line,
                 QStringLiteral("<Font> cannot read size=\"%1\"").arg(node.attribute(u"size")));
        } else {
            info.size = *size;
        }
    }
    info.bold = parseBool(node.attribute(u"bold"));
    info.underline = parseBool(node.attribute(u"underline"));
    info.italic = parseBool(node.attribute(u"italic"));
    ctx.pm->AddFont(*id, info, parseBool(node.attribute(u"default")));
}

void DialogBuilder::warn(const QString& source, qint64 line, const QString& text) {
    warnings_ << QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(text);
}

} // namespace glide::toolkit
