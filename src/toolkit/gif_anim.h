// GifAnimUI: plays an animated GIF (its "bkimage") in a loop, scaled to the control.
// UI thread only.
#pragma once

#include "toolkit/control.h"

#include <memory>

class QMovie;

namespace glide::toolkit {

class GifAnimUI : public ControlUI {
public:
    GifAnimUI();
    ~GifAnimUI() override;
    [[nodiscard]] QString GetClass() const override;
    void SetManager(PaintManagerUI* manager, ControlUI* parent, bool init = true) override;

    // The animation file (an image description or file name), resolved like images.
    void SetGifImage(const QString& image);
    void SetAutoPlay(bool on) { autoPlay_ = on; }
    void PlayGif();
    void PauseGif();
    void StopGif();
    [[nodiscard]] bool IsPlaying() const;
    // Number of frames (0 until the file is read).
    [[nodiscard]] int GetFrameCount() const;

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void PaintBkImage(QPainter& p) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void load();

    ImageAttr gif_;
    std::unique_ptr<QMovie> movie_;
    bool autoPlay_ = true;
    bool paused_ = false;
};

} // namespace glide::toolkit
