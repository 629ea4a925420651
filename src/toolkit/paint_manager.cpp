/*
 * Holds what the controls of one window share: the tree, the name index, option groups, fonts,
 * attribute lists and notification receivers. AttachDialog hands the tree this manager, and the
 * controls then register themselves through calls such as InitControl and AddOptionGroup. The name
 * index is repaired lazily: removing or renaming an indexed control marks it dirty, and the next
 * lookup by name rebuilds it. Layout requests and asynchronous notifications wait in the event
 * loop on context_, whose destruction cancels them.
 */
#include "toolkit/paint_manager.h"

#include "toolkit/container_base.h"
#include "toolkit/control.h"
#include "toolkit/image_cache.h"
#include "toolkit/toolkit.h"
#include "util/log.h"

#include <algorithm>
#include <exception>

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWidget>

namespace glide::toolkit {

namespace {

void visitTree(ControlUI* control, const std::function<void(ControlUI&)>& visit) {
    if (control == nullptr) {
        return;
    }
    visit(*control);
    if (IContainerUI* container = control->GetContainer()) {
        for (int i = 0; i < container->GetCount(); ++i) {
            visitTree(container->GetItemAt(i), visit);
        }
    }
}

// Lays out a control before its children, since they are placed within the space it has. A hidden
// child is skipped together with everything below it.
void layoutTree(ControlUI* control) {
    control->RelayoutNow();
    if (IContainerUI* container = control->GetContainer()) {
        for (int i = 0; i < container->GetCount(); ++i) {
            ControlUI* item = container->GetItemAt(i);
            if (item->IsVisible()) {
                layoutTree(item);
            }
        }
    }
}

} // namespace

PaintManagerUI::PaintManagerUI(Toolkit& toolkit) : toolkit_(toolkit) {
    toolkit_.registerManager(this);
}

PaintManagerUI::~PaintManagerUI() {
    ControlUI* root = root_;
    // The tree is detached while the manager is still whole, because controls call back into it as
    // they leave, as options do with RemoveOptionGroup.
    Detach();
    toolkit_.unregisterManager(this);
    if (root != nullptr && root->parentWidget() == nullptr) {
        delete root; // attached without a window: the manager owns the tree
    }
}

void PaintManagerUI::Init(QWidget* paintWindow) {
    paintWindow_ = paintWindow;
}

QString PaintManagerUI::GetInstancePath() const {
    return toolkit_.GetInstancePath();
}

void PaintManagerUI::SetResourcePath(const QString& path) {
    resourcePath_ = path;
}

QString PaintManagerUI::GetResourcePath() const {
    return resourcePath_.isEmpty() ? toolkit_.GetResourcePath() : resourcePath_;
}

QString PaintManagerUI::ResolveFile(const QString& file) const {
    return ImageCache::resolve(GetResourcePath(), file);
}

bool PaintManagerUI::AttachDialog(ControlUI* root) {
    if (root == nullptr) {
        return false;
    }
    if (root_ != nullptr && root_ != root) {
        ControlUI* old = root_;
        // The old tree lets go of the manager first, so its options leave their groups before the
        // new tree joins.
        old->SetManager(nullptr, nullptr, false);
        old->hide();
        // deleteLater keeps the old tree alive until the event loop runs again, so a handler of
        // one of its own controls can replace the root. Attaching the same root again skips this
        // whole block.
        if (old->parentWidget() != nullptr) {
            old->deleteLater();
        } else {
            delete old;
        }
    }
    // The index is emptied before SetManager below, during which the new controls enter their
    // names; clearing it later would lose them.
    names_.clear();
    namesDirty_ = false;
    root_ = root;
    if (paintWindow_ != nullptr) {
        root->setParent(paintWindow_);
    }
    root->SetManager(this, nullptr, true);
    // Qt hides a widget when its parent is set, so visibility has to be applied after setParent.
    if (paintWindow_ != nullptr) {
        root->applyQtVisibility(); // without a window the tree stays hidden
    }
    UpdateLayoutNow();
    return true;
}

ControlUI* PaintManagerUI::GetRoot() const {
    return root_;
}

ControlUI* PaintManagerUI::FindControl(const QString& name) const {
    // Names are looked up in an index that a removal or rename may have left incomplete.
    if (namesDirty_) {
        rebuildNames();
    }
    return names_.value(name, nullptr);
}

ControlUI* PaintManagerUI::FindControl(const QPoint& windowPoint) const {
    if (paintWindow_ == nullptr) {
        return nullptr;
    }
    // childAt may give a helper widget inside a control, or a control of another manager, so the
    // search climbs until it meets one of its own. It ends at the window, which does not count as
    // a control.
    for (QWidget* w = paintWindow_->childAt(windowPoint); w != nullptr && w != paintWindow_;
         w = w->parentWidget()) {
        auto* control = dynamic_cast<ControlUI*>(w);
        if (control != nullptr && control->GetManager() == this) {
            return control;
        }
    }
    return nullptr;
}

ControlUI* PaintManagerUI::FindSubControlByName(ControlUI* parent, const QString& name) const {
    return parent != nullptr ? parent->FindSubControl(name) : nullptr;
}

bool PaintManagerUI::IsInStaticControl(const ControlUI* control) {
    return control == nullptr || !control->IsInteractive();
}

std::vector<OptionUI*> PaintManagerUI::GetOptionGroup(const QString& group) const {
    // The result is a copy, so a caller's loop is not disturbed when options join or leave the
    // group meanwhile.
    const auto it = groups_.find(group);
    return it == groups_.end() ? std::vector<OptionUI*>{} : it->second;
}

void PaintManagerUI::AddOptionGroup(const QString& group, OptionUI* option) {
    auto& members = groups_[group];
    // An option may register twice, for instance when SetManager is called again with the same
    // manager; it keeps its first place.
    if (std::find(members.begin(), members.end(), option) == members.end()) {
        members.push_back(option);
    }
}

void PaintManagerUI::RemoveOptionGroup(const QString& group, OptionUI* option) {
    const auto it = groups_.find(group);
    if (it == groups_.end()) {
        return;
    }
    auto& members = it->second;
    members.erase(std::remove(members.begin(), members.end(), option), members.end());
    if (members.empty()) {
        groups_.erase(it);
    }
}

void PaintManagerUI::AddFont(int id, const FontInfo& info, bool isDefault) {
    fonts_[id] = info;
    // The last font marked as default wins. Redefining that id later without the mark leaves it
    // the default.
    if (isDefault) {
        defaultFont_ = id;
    }
}

const FontInfo* PaintManagerUI::GetFontInfo(int id) const {
    const auto it = fonts_.find(id);
    return it == fonts_.end() ? nullptr : &it->second;
}

QFont PaintManagerUI::GetFont(int id) const {
    const FontInfo* info = GetFontInfo(id);
    if (info == nullptr) {
        return GetDefaultFont();
    }
    QFont font = QApplication::font();
    if (!info->face.isEmpty()) {
        font.setFamilies({info->face});
    }
    // Qt does not accept a pixel size of 0 or less.
    font.setPixelSize(std::max(1, info->size));
    font.setBold(info->bold);
    font.setUnderline(info->underline);
    font.setItalic(info->italic);
    return font;
}

QFont PaintManagerUI::GetDefaultFont() const {
    // Checking that the id exists also keeps GetFont and GetDefaultFont from calling each other
    // without end.
    if (defaultFont_ >= 0 && fonts_.count(defaultFont_) != 0) {
        return GetFont(defaultFont_);
    }
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

bool PaintManagerUI::RebuildFont(int id, const FontInfo& info) {
    const auto it = fonts_.find(id);
    if (it == fonts_.end()) {
        return false;
    }
    it->second = info;
    if (paintWindow_ != nullptr) {
        paintWindow_->update();
    }
    return true;
}

std::vector<int> PaintManagerUI::GetFontIds() const {
    std::vector<int> ids;
    ids.reserve(fonts_.size());
    for (const auto& [id, info] : fonts_) {
        ids.push_back(id);
    }
    return ids;
}

void PaintManagerUI::AddDefaultAttributeList(const QString& className, const QString& list) {
    // Class names are stored and looked up in lower case, so "Button" and "button" share one list.
    // Style names keep their case.
    defaults_.insert(className.toLower(), list);
}

QString PaintManagerUI::GetDefaultAttributeList(const QString& className) const {
    return defaults_.value(className.toLower());
}

void PaintManagerUI::AddStyle(const QString& name, const QString& list) {
    styles_.insert(name, list);
}

QString PaintManagerUI::GetStyle(const QString& name) const {
    return styles_.value(name);
}

void PaintManagerUI::AddNotifier(INotifyUI* notifier) {
    if (std::find(notifiers_.begin(), notifiers_.end(), notifier) == notifiers_.end()) {
        notifiers_.push_back(notifier);
    }
}

void PaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    notifiers_.erase(std::remove(notifiers_.begin(), notifiers_.end(), notifier), notifiers_.end());
}

void PaintManagerUI::SendNotify(ControlUI* sender, const QString& type, WParam wParam,
                                LParam lParam, bool async) {
    TNotifyUI msg;
    msg.type = type;
    msg.sender = sender;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

void PaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
    // A point of (0, 0) counts as not given and becomes the cursor position in window coordinates.
    // This happens before queuing, so an asynchronous message carries the position at the time it
    // was sent.
    if (msg.point.isNull() && paintWindow_ != nullptr) {
        msg.point = paintWindow_->mapFromGlobal(QCursor::pos());
    }
    if (async) {
        QPointer<ControlUI> guard(msg.sender);
        // The guard is null both for a message sent without a sender and for one whose sender is
        // gone; this flag tells the two apart, so the first kind is still delivered.
        const bool hadSender = msg.sender != nullptr;
        QTimer::singleShot(0, &context_, [this, msg, guard, hadSender]() mutable {
            if (hadSender && guard == nullptr) {
                return;
            }
            SendNotify(msg, false);
        });
        return;
    }
    const QPointer<ControlUI> guard(msg.sender);
    const bool hadSender = msg.sender != nullptr;
    // The loop walks a copy because receivers may add or remove receivers. One added during
    // delivery does not get this message.
    const std::vector<INotifyUI*> notifiers = notifiers_;
    for (INotifyUI* notifier : notifiers) {
        if (hadSender && guard == nullptr) {
            return; // a receiver deleted the sender
        }
        if (std::find(notifiers_.begin(), notifiers_.end(), notifier) == notifiers_.end()) {
            continue; // removed by an earlier receiver
        }
        // An exception from one receiver is logged and the rest still get the message; it also
        // must not escape into Qt's event loop.
        try {
            notifier->Notify(msg);
        } catch (const std::exception& e) {
            util::debugLog("toolkit: notification \"%s\" failed: %s\n",
                           msg.type.toUtf8().constData(), e.what());
        } catch (...) {
            util::debugLog("toolkit: notification \"%s\" failed\n", msg.type.toUtf8().constData());
        }
    }
}

void PaintManagerUI::NeedUpdate() {
    if (layoutPosted_) {
        return;
    }
    layoutPosted_ = true;
    QTimer::singleShot(0, &context_, [this] {
        // UpdateLayoutNow clears the flag, so if it has run in the meantime this queued call does
        // nothing.
        if (layoutPosted_) {
            UpdateLayoutNow();
        }
    });
}

void PaintManagerUI::UpdateLayoutNow() {
    // Cleared before the work starts, so that a NeedUpdate made during the layout queues another
    // pass instead of being swallowed.
    layoutPosted_ = false;
    if (root_ == nullptr) {
        return;
    }
    // Only a root placed directly in the window is stretched to fill it; another root keeps its
    // geometry.
    if (paintWindow_ != nullptr && root_->parentWidget() == paintWindow_) {
        root_->setGeometry(paintWindow_->rect());
    }
    layoutTree(root_);
}

void PaintManagerUI::ReloadSkin() {
    // The picture cache belongs to the toolkit, so emptying it affects the other managers that use
    // it as well.
    toolkit_.GetImages().clear();
    if (paintWindow_ != nullptr) {
        paintWindow_->update();
    }
}

bool PaintManagerUI::DrawImage(QPainter& painter, const ImageDesc& desc, const QRect& bounds) {
    return drawImage(painter, toolkit_.GetImages(), GetResourcePath(), desc, bounds);
}

ControlUI* PaintManagerUI::GetFocus() const {
    QWidget* w = QApplication::focusWidget();
    // The focus widget is the application's, so it may belong to another window.
    if (w == nullptr || paintWindow_ == nullptr || w->window() != paintWindow_->window()) {
        return nullptr;
    }
    // The focus may sit on a widget inside a control, so the climb finds the control around it.
    for (; w != nullptr; w = w->parentWidget()) {
        auto* control = dynamic_cast<ControlUI*>(w);
        if (control != nullptr && control->GetManager() == this) {
            return control;
        }
    }
    return nullptr;
}

void PaintManagerUI::SetFocus(ControlUI* control) {
    if (control != nullptr) {
        control->SetFocus();
        return;
    }
    QWidget* w = QApplication::focusWidget();
    if (w != nullptr && paintWindow_ != nullptr && w->window() == paintWindow_->window()) {
        w->clearFocus();
    }
}

void PaintManagerUI::ForEachControl(const std::function<void(ControlUI&)>& visit) const {
    visitTree(root_, visit);
}

void PaintManagerUI::InitControl(ControlUI* control) {
    // Set first because rebuildNames takes attached controls only.
    control->attached_ = true;
    const QString& name = control->GetName();
    // The first control of a name keeps it. While the index is dirty nothing is added, since the
    // rebuild will pick this control up in tree order.
    if (!name.isEmpty() && !namesDirty_ && !names_.contains(name)) {
        names_.insert(name, control);
    }
    toolkit_.GetResourceManager().ApplyText(*control);
}

void PaintManagerUI::ReapObject(ControlUI* control) {
    control->attached_ = false;
    const QString& name = control->GetName();
    // Only the indexed control touches the index. With two controls named "ok", removing the
    // second changes nothing, while removing the first drops the entry and the next FindControl
    // finds the second.
    if (!name.isEmpty() && names_.value(name) == control) {
        names_.remove(name);
        namesDirty_ = true; // another control of that name may now be the first
    }
}

void PaintManagerUI::RenameControl(ControlUI* control, const QString& oldName) {
    // The control already has its new name here, so the old one has to be passed in to find its
    // entry.
    if (!oldName.isEmpty() && names_.value(oldName) == control) {
        names_.remove(oldName);
        namesDirty_ = true;
    }
    const QString& name = control->GetName();
    if (!name.isEmpty() && !namesDirty_ && !names_.contains(name)) {
        names_.insert(name, control);
    }
}

void PaintManagerUI::rebuildNames() const {
    names_.clear();
    visitTree(root_, [this](ControlUI& c) {
        // A control that ReapObject has released may still hang in the tree, so it is left out.
        // The walk goes parents first, and the first holder of a name wins.
        if (c.IsAttached() && !c.GetName().isEmpty() && !names_.contains(c.GetName())) {
            names_.insert(c.GetName(), &c);
        }
    });
    namesDirty_ = false;
}

void PaintManagerUI::Detach() {
    // The tree goes first, while the groups and names it signs out of still exist. root_ itself is
    // kept, and the destructor uses it to decide whether to delete the tree.
    if (root_ != nullptr) {
        root_->SetManager(nullptr, nullptr, false);
    }
    names_.clear();
    namesDirty_ = false;
    groups_.clear();
    notifiers_.clear();
    // A layout call still queued finds the flag cleared and does nothing.
    layoutPosted_ = false;
}

} // namespace glide::toolkit
