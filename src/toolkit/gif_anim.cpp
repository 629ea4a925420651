#include "toolkit/gif_anim.h"

#include "toolkit/paint_manager.h"

#include <QMovie>
#include <QPainter>

namespace glide::toolkit {

GifAnimUI::GifAnimUI() = default;
GifAnimUI::~GifAnimUI() = default;

QString GifAnimUI::GetClass() const {
    return QStringLiteral("GifAnimUI");
}

void GifAnimUI::SetManager(PaintManagerUI* manager, ControlUI* parent, bool init) {
    const bool changed = manager != GetManager();
    ControlUI::SetManager(manager, parent, init);
    if (changed) {
        load();
    }
}

void GifAnimUI::SetGifImage(const QString& image) {
    gif_.Set(image);
    load();
}

void GifAnimUI::load() {
    movie_.reset();
    if (gif_.empty() || GetManager() == nullptr) {
        update();
        return;
    }
    movie_ = std::make_unique<QMovie>(GetManager()->ResolveFile(gif_.desc().file));
    if (!movie_->isValid()) {
        movie_.reset();
        return;
    }
    movie_->setCacheMode(QMovie::CacheAll);
    QObject::connect(movie_.get(), &QMovie::frameChanged, this, [this](int) { update(); });
    movie_->jumpToFrame(0);
    if (autoPlay_ && !paused_ && isVisible()) {
        movie_->start();
    }
    update();
}

void GifAnimUI::PlayGif() {
    paused_ = false;
    if (movie_ != nullptr) {
        if (movie_->state() == QMovie::Paused) {
            movie_->setPaused(false);
        } else if (movie_->state() == QMovie::NotRunning) {
            movie_->start();
        }
    }
}

void GifAnimUI::PauseGif() {
    paused_ = true;
    if (movie_ != nullptr && movie_->state() == QMovie::Running) {
        movie_->setPaused(true);
    }
}

void GifAnimUI::StopGif() {
    paused_ = true;
    if (movie_ != nullptr) {
        movie_->stop();
        movie_->jumpToFrame(0);
    }
}

bool GifAnimUI::IsPlaying() const {
    return movie_ != nullptr && movie_->state() == QMovie::Running;
}

int GifAnimUI::GetFrameCount() const {
    return movie_ != nullptr ? movie_->frameCount() : 0;
}

AttributeResult GifAnimUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (key == "bkimage") {
        if (!parseImageDesc(value)) {
            return AttributeResult::BadValue;
        }
        SetGifImage(value);
        return AttributeResult::Applied;
    }
    if (key == "autoplay") {
        SetAutoPlay(parseBool(value));
        return AttributeResult::Applied;
    }
    return ControlUI::ApplyAttribute(key, value);
}

void GifAnimUI::PaintBkImage(QPainter& p) {
    if (movie_ == nullptr) {
        return;
    }
    const QImage frame = movie_->currentImage();
    if (!frame.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), frame);
    }
}

void GifAnimUI::showEvent(QShowEvent* event) {
    ControlUI::showEvent(event);
    if (movie_ != nullptr && autoPlay_ && !paused_ && movie_->state() == QMovie::NotRunning) {
        movie_->start();
    }
}

void GifAnimUI::hideEvent(QHideEvent* event) {
    ControlUI::hideEvent(event);
    if (movie_ != nullptr && movie_->state() == QMovie::Running) {
        movie_->stop();
    }
}

} // namespace glide::toolkit
