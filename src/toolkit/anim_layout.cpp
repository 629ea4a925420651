/*
 * Renders the laid-out children into a picture and lets a UiEffect play it in their place, with
 * paintEvent choosing between that frame and normal painting. StartEffect turns the children off
 * once the effect has started; the end callback, finish, turns them on again and sets the final
 * visibility.
 */
#include "toolkit/anim_layout.h"

#include "toolkit/paint_manager.h"
#include "toolkit/toolkit.h"

#include <QPainter>

namespace glide::toolkit {

AnimLayout::AnimLayout() = default;

AnimLayout::~AnimLayout() = default;

QString AnimLayout::GetClass() const {
    return QStringLiteral("AnimLayoutUI");
}

bool AnimLayout::StartEffect(int type, bool show) {
    PaintManagerUI* pm = GetManager();
    if (IsAnimating() || findEffectKind(type) == nullptr || pm == nullptr) {
        return false;
    }
    if (show) {
        SetVisible(true);
        // The size check and the snapshot below need the geometry the layout has once shown.
        pm->UpdateLayoutNow();
    }
    if (width() <= 0 || height() <= 0) {
        return false;
    }
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Has to run before the loop that turns the children off, or they would be missing from the
    // picture.
    render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    fixSnapshotAlpha(picture);
    if (effect_ == nullptr) {
        effect_ = std::make_unique<UiEffect>(pm->GetToolkit().GetTimers());
    }
    const bool started = effect_->Start(
        std::move(picture), type, show, kFrameMs, durationMs_, [this] { repaint(); },
        [this, show] { finish(show); });
    if (!started) {
        return false;
    }
    // The frame stands in for the children until the effect ends.
    for (int i = 0; i < GetCount(); ++i) {
        GetItemAt(i)->SetInternVisible(false);
    }
    // A hide effect needs the layout visible too while its frames play; finish hides it
    // afterwards.
    SetVisible(true);
    update();
    return true;
}

void AnimLayout::finish(bool show) {
    for (int i = 0; i < GetCount(); ++i) {
        GetItemAt(i)->SetInternVisible(true);
    }
    SetVisible(show);
    update();
}

AttributeResult AnimLayout::ApplyAttribute(std::string_view key, const QString& value) {
    if (key == "effectduration") {
        const auto ms = parseInt(value);
        if (!ms) {
            return AttributeResult::BadValue;
        }
        // The setter raises short times to one frame, so "10" is applied as 30.
        SetEffectDuration(*ms);
        return AttributeResult::Applied;
    }
    return VerticalLayoutUI::ApplyAttribute(key, value);
}

void AnimLayout::paintEvent(QPaintEvent* event) {
    if (!IsAnimating()) {
        VerticalLayoutUI::paintEvent(event);
        return;
    }
    QPainter p(this);
    effect_->Paint(p, rect());
}

} // namespace glide::toolkit
