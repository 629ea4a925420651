#include "toolkit/ui_effect.h"

#include <algorithm>

#include <QPainter>

namespace glide::toolkit {

const EffectKind* findEffectKind(int type) {
    const auto it = std::find_if(kEffectKinds.begin(), kEffectKinds.end(),
                                 [type](const EffectKind& k) { return k.type == type; });
    return it == kEffectKinds.end() ? nullptr : &*it;
}

void fixSnapshotAlpha(QImage& image) {
    if (image.format() != QImage::Format_ARGB32) {
        return;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0 && (line[x] & 0x00FFFFFFu) != 0) {
                line[x] |= 0xFF000000u;
            }
        }
    }
}

UiEffect::~UiEffect() {
    if (timer_ != 0) {
        timers_.stop(timer_);
    }
}

bool UiEffect::Start(QImage picture, int type, bool show, int frameMs, int durationMs,
                     std::function<void()> frameDrawn, std::function<void()> finished) {
    const EffectKind* kind = findEffectKind(type);
    if (IsRunning() || kind == nullptr || picture.isNull()) {
        return false;
    }
    picture_ = std::move(picture);
    kind_ = kind;
    show_ = show;
    frameMs_ = std::max(1, frameMs);
    durationMs_ = std::max(frameMs_, durationMs);
    elapsed_ = 0;
    progress_ = 0;
    frameDrawn_ = std::move(frameDrawn);
    finished_ = std::move(finished);
    timer_ = timers_.start(frameMs_, [this] { tick(); });
    return true;
}

void UiEffect::tick() {
    elapsed_ += frameMs_;
    progress_ = std::min(1.0, double(elapsed_) / durationMs_);
    if (frameDrawn_) {
        frameDrawn_();
    }
    if (progress_ >= 1.0) {
        Stop();
    }
}

void UiEffect::Stop() {
    if (timer_ == 0) {
        return;
    }
    timers_.stop(timer_);
    timer_ = 0;
    progress_ = 1.0;
    picture_ = QImage();
    const std::function<void()> finished = std::move(finished_);
    frameDrawn_ = nullptr;
    if (finished) {
        finished();
    }
}

void UiEffect::Paint(QPainter& p, const QRect& target) const {
    if (kind_ == nullptr || picture_.isNull()) {
        return;
    }
    // Ease out: fast at first, settling at the end. A hide effect runs the show backwards.
    const double t = 1.0 - (1.0 - progress_) * (1.0 - progress_);
    const double shown = show_ ? t : 1.0 - t;
    const double scale = kind_->zoom + (1.0 - kind_->zoom) * shown;
    const QSizeF size(target.width() * scale, target.height() * scale);
    const QPointF centre =
        QRectF(target).center() + QPointF(kind_->dx * target.width() * (1.0 - shown),
                                          kind_->dy * target.height() * (1.0 - shown));
    p.save();
    p.setClipRect(target);
    p.setOpacity(kind_->opacity + (1.0 - kind_->opacity) * shown);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), picture_);
    p.restore();
}

} // namespace glide::toolkit
