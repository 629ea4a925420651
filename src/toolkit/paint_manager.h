// PaintManagerUI, one per window: the control tree with lookup by name and by point, option
// groups, fonts by id, default attributes per control class, styles, the resource path for
// images and skin files, notification delivery and layout. UI thread only.
#pragma once

#include "toolkit/attribute_parse.h"
#include "toolkit/ui_types.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPainter;

namespace glide::toolkit {

class ControlUI;
class OptionUI;
class Toolkit;

// A font slot: face name, pixel size and style.
struct FontInfo {
    QString face;
    int size = 12;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

// The <Window> element's attributes.
struct WindowAttributes {
    QSize size;                   // initial client size (empty: the skin's own)
    std::array<int, 4> caption{}; // left inset, top, right inset, bottom (-1: client bottom)
    QSize roundCorner;            // corner ellipse of the window shape
    QSize minInfo;                // minimum size
    QSize maxInfo;                // maximum size
    int opacity = 255;            // whole-window opacity
    Argb focusColor = 0;          // the mark of the control that took the focus by keyboard
    QString titleId;              // text id of the title the window system shows
    Argb toolTipBkColor = 0;      // the tooltips' colours (the application's: one skin at a time)
    Argb toolTipTextColor = 0;
};

class PaintManagerUI {
public:
    explicit PaintManagerUI(Toolkit& toolkit);
    ~PaintManagerUI();
    PaintManagerUI(const PaintManagerUI&) = delete;
    PaintManagerUI& operator=(const PaintManagerUI&) = delete;

    // The widget the controls live in (the window). Set once by the window.
    void Init(QWidget* paintWindow);
    [[nodiscard]] QWidget* GetPaintWindow() const { return paintWindow_; }
    [[nodiscard]] Toolkit& GetToolkit() const { return toolkit_; }

    // The program folder (from the toolkit) and the folder that skin files and images are
    // read from (the toolkit's resource path unless set here).
    [[nodiscard]] QString GetInstancePath() const;
    void SetResourcePath(const QString& path);
    [[nodiscard]] QString GetResourcePath() const;
    // A skin or image file name resolved against the resource path.
    [[nodiscard]] QString ResolveFile(const QString& file) const;

    // Makes `root` the window's content, replacing (and deleting) the previous one; registers
    // every name, group and text id. Takes ownership.
    bool AttachDialog(ControlUI* root);
    [[nodiscard]] ControlUI* GetRoot() const;
    // The first control of that name (exact letter case), or nullptr.
    [[nodiscard]] ControlUI* FindControl(const QString& name) const;
    // The innermost visible control at a point of the window, or nullptr.
    [[nodiscard]] ControlUI* FindControl(const QPoint& windowPoint) const;
    [[nodiscard]] ControlUI* FindSubControlByName(ControlUI* parent, const QString& name) const;
    // Whether the control is one that does not take clicks (labels, layouts, plain
    // controls); nullptr counts as static. Over these, a caption drags the window.
    [[nodiscard]] static bool IsInStaticControl(const ControlUI* control);

    // Option groups: the options of a group in the order they joined it.
    [[nodiscard]] std::vector<OptionUI*> GetOptionGroup(const QString& group) const;
    void AddOptionGroup(const QString& group, OptionUI* option);
    void RemoveOptionGroup(const QString& group, OptionUI* option);

    // Fonts by id. An unknown id gives the default font (the one marked default, else the
    // application font at 12 pixels).
    void AddFont(int id, const FontInfo& info, bool isDefault = false);
    [[nodiscard]] const FontInfo* GetFontInfo(int id) const;
    [[nodiscard]] QFont GetFont(int id) const;
    [[nodiscard]] QFont GetDefaultFont() const;
    // Replaces the description of font `id` and repaints; false when the id is unknown.
    bool RebuildFont(int id, const FontInfo& info);
    [[nodiscard]] std::vector<int> GetFontIds() const;

    // <Default name="Button" value="..."/>: attributes applied to every control of a class
    // before its own; <Style name="..." value="..."/>: named attribute lists.
    void AddDefaultAttributeList(const QString& className, const QString& list);
    [[nodiscard]] QString GetDefaultAttributeList(const QString& className) const;
    void AddStyle(const QString& name, const QString& list);
    [[nodiscard]] QString GetStyle(const QString& name) const;

    [[nodiscard]] WindowAttributes& GetWindowAttributes() { return windowAttributes_; }

    // Notification receivers (not owned) and delivery. An asynchronous notification is
    // delivered from the event loop and dropped when its sender is gone by then.
    void AddNotifier(INotifyUI* notifier);
    void RemoveNotifier(INotifyUI* notifier);
    void SendNotify(ControlUI* sender, const QString& type, WParam wParam = 0, LParam lParam = 0,
                    bool async = false);
    void SendNotify(TNotifyUI& msg, bool async = false);

    // Layout: NeedUpdate lays the whole window out again from the event loop (once however
    // often it is asked); UpdateLayoutNow does it at once.
    void NeedUpdate();
    void UpdateLayoutNow();
    [[nodiscard]] bool IsLayoutPending() const { return layoutPosted_; }
    // Reads every picture again (after the resource path changed) and repaints.
    void ReloadSkin();
    bool DrawImage(QPainter& painter, const ImageDesc& desc, const QRect& bounds);

    // The control with the keyboard focus in this window, or nullptr; SetFocus(nullptr)
    // takes the focus away.
    [[nodiscard]] ControlUI* GetFocus() const;
    void SetFocus(ControlUI* control);

    // Calls `visit` for every control of the tree, parents first.
    void ForEachControl(const std::function<void(ControlUI&)>& visit) const;

    // Used by controls: registration as they are attached, renamed and detached.
    void InitControl(ControlUI* control);
    void ReapObject(ControlUI* control);
    void RenameControl(ControlUI* control, const QString& oldName);
    // Detaches the whole tree (the window is going): controls stop notifying.
    void Detach();

private:
    void rebuildNames() const;

    Toolkit& toolkit_;
    QPointer<QWidget> paintWindow_; // null once the window's widget is gone
    QObject context_; // owner of queued calls, so that none outlives the manager
    QPointer<ControlUI> root_;
    QString resourcePath_;
    mutable QHash<QString, ControlUI*> names_;
    mutable bool namesDirty_ = false;
    std::map<QString, std::vector<OptionUI*>> groups_;
    std::map<int, FontInfo> fonts_;
    int defaultFont_ = -1;
    QHash<QString, QString> defaults_;
    QHash<QString, QString> styles_;
    WindowAttributes windowAttributes_;
    std::vector<INotifyUI*> notifiers_;
    bool layoutPosted_ = false;
};

} // namespace glide::toolkit
