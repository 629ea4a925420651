#include "toolkit/resource_manager.h"

#include "toolkit/control.h"
#include "toolkit/paint_manager.h"
#include "toolkit/toolkit.h"

#include <QWidget>

namespace glide::toolkit {

void ResourceManager::Forget(IQueryControlText* query) {
    if (query_ == query) {
        query_ = nullptr;
    }
}

void ResourceManager::ReloadText() {
    if (query_ == nullptr) {
        return;
    }
    // A copy: a text change may not add or remove windows, but be safe if it does.
    const std::vector<PaintManagerUI*> managers = toolkit_.GetPaintManagers();
    for (PaintManagerUI* pm : managers) {
        pm->ForEachControl([this](ControlUI& control) { ApplyText(control); });
        ApplyTitle(*pm);
    }
}

void ResourceManager::ApplyTitle(PaintManagerUI& pm) const {
    const QString& id = pm.GetWindowAttributes().titleId;
    QWidget* window = pm.GetPaintWindow();
    if (query_ == nullptr || id.isEmpty() || window == nullptr) {
        return;
    }
    if (auto title = query_->QueryControlText(id, kTextQueryText)) {
        window->setWindowTitle(*title);
    }
}

void ResourceManager::ApplyText(ControlUI& control) const {
    if (query_ == nullptr) {
        return;
    }
    if (!control.GetTextId().isEmpty()) {
        if (auto text = query_->QueryControlText(control.GetTextId(), kTextQueryText)) {
            control.SetText(*text);
        }
    }
    if (!control.GetToolTipId().isEmpty()) {
        if (auto tip = query_->QueryControlText(control.GetToolTipId(), kTextQueryToolTip)) {
            control.SetToolTip(*tip);
        }
    }
}

} // namespace glide::toolkit
