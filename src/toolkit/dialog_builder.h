// DialogBuilder: builds controls from a skin XML file. The file's root is <Window> (window
// attributes, <Font>, <Default>, <Style>, <Include> and one root control) or a single control
// element (rows, nodes and other pieces built at run time). Unknown elements and attributes
// and unreadable values are skipped and reported as warnings; an unreadable file or bad XML
// gives no controls and an error. The format is documented in docs/skin-format.md.
// UI thread only.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace glide::toolkit {

class ControlUI;
class PaintManagerUI;
struct XmlNode;

// Creates the application's own control classes by XML class name; nullptr lets the toolkit
// create the class (or report it unknown).
class IDialogBuilderCallback {
public:
    virtual ControlUI* CreateControl(const QString& className) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

class DialogBuilder {
public:
    // Builds skin file `file` (resolved against the manager's resource path). The manager
    // receives the window attributes, fonts, defaults and styles and lends its fonts and
    // resource path to the controls as they are built; with `parent`, the top-level controls
    // are added to it. Returns the (first) root control, owned by the caller unless it was
    // added to `parent`; nullptr on error.
    ControlUI* Create(const QString& file, IDialogBuilderCallback* callback = nullptr,
                      PaintManagerUI* manager = nullptr, ControlUI* parent = nullptr);
    // The same from XML text; includes resolve against the manager's resource path.
    ControlUI* CreateFromString(const QString& xml, IDialogBuilderCallback* callback = nullptr,
                                PaintManagerUI* manager = nullptr, ControlUI* parent = nullptr);

    // The error of the last build ("" after success) and its warnings.
    [[nodiscard]] const QString& GetLastError() const { return error_; }
    [[nodiscard]] const QStringList& GetWarnings() const { return warnings_; }

    // The picture files named by the image attributes of the controls built, each with its
    // control (valid until the caller deletes controls), in skin order.
    struct PictureUse {
        ControlUI* control;
        QString file;
    };
    [[nodiscard]] const std::vector<PictureUse>& GetPictures() const { return pictures_; }

    // Includes nest at most this deep.
    static constexpr int kMaxIncludeDepth = 8;

private:
    struct Context;
    ControlUI* build(const QByteArray& data, const QString& source, ControlUI* parent,
                     Context& ctx);
    void buildRoot(const XmlNode& root, const QString& source, ControlUI* parent, ControlUI** first,
                   Context& ctx);
    void buildChildren(const XmlNode& node, const QString& source, ControlUI* parent,
                       ControlUI** first, Context& ctx);
    ControlUI* buildControl(const XmlNode& node, const QString& source, ControlUI* parent,
                            Context& ctx);
    void include(const XmlNode& node, const QString& source, ControlUI* parent, ControlUI** first,
                 Context& ctx);
    void applyWindowAttributes(const XmlNode& node, const QString& source, Context& ctx);
    void addFont(const XmlNode& node, const QString& source, Context& ctx);
    void warn(const QString& source, qint64 line, const QString& text);

    QString error_;
    QStringList warnings_;
    std::vector<PictureUse> pictures_;
};

} // namespace glide::toolkit
