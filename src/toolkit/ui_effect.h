// The toolkit's own show and hide effects: a picture of a control moved, faded or zoomed
// in or out over a few frames on the toolkit's clock. One effect per animation object.
// UI thread only.
#pragma once

#include "toolkit/timer_service.h"

#include <array>
#include <functional>

#include <QImage>

class QPainter;

namespace glide::toolkit {

// What an effect type does: where the picture comes from (as a fraction of its size), the
// opacity it starts at (1: no fade) and the scale it starts at.
struct EffectKind {
    int type;
    double dx;
    double dy;
    double opacity;
    double zoom;
};

// Types 1..8. The DPI popup uses 7 (rise from below, half faded at first, so that its first
// frame already shows what it says) to show and 8 (sink while fading out) to hide.
inline constexpr std::array<EffectKind, 8> kEffectKinds{{
    {1, 0.0, 0.0, 0.0, 1.0},   // fade
    {2, -1.0, 0.0, 1.0, 1.0},  // slide from the left
    {3, 1.0, 0.0, 1.0, 1.0},   // slide from the right
    {4, 0.0, -1.0, 1.0, 1.0},  // slide from the top
    {5, 0.0, 1.0, 1.0, 1.0},   // slide from the bottom
    {6, 0.0, 0.0, 0.0, 0.6},   // zoom
    {7, 0.0, 0.15, 0.5, 1.0},  // rise and fade in
    {8, 0.0, 0.3, 0.0, 1.0},   // sink and fade out
}};
static_assert(kEffectKinds.size() == 8);

[[nodiscard]] const EffectKind* findEffectKind(int type);

// Makes a snapshot's alpha usable: a pixel whose alpha is 0 but whose colour is not black
// becomes opaque; transparent black stays transparent. `image` must be ARGB32 (not
// premultiplied).
void fixSnapshotAlpha(QImage& image);

class UiEffect {
public:
    explicit UiEffect(TimerService& timers) : timers_(timers) {}
    ~UiEffect();
    UiEffect(const UiEffect&) = delete;
    UiEffect& operator=(const UiEffect&) = delete;

    // Starts the effect `type` on `picture` (showing when `show`, hiding otherwise): a frame
    // every `frameMs` for `durationMs`; `frameDrawn` after each, `finished` at the end.
    // False when an effect runs or the type is unknown.
    bool Start(QImage picture, int type, bool show, int frameMs, int durationMs,
               std::function<void()> frameDrawn, std::function<void()> finished);
    [[nodiscard]] bool IsRunning() const { return timer_ != 0; }
    // Ends a running effect at once (finished runs).
    void Stop();
    // Paints the current frame into `target`.
    void Paint(QPainter& p, const QRect& target) const;
    // How far the effect is, 0..1.
    [[nodiscard]] double Progress() const { return progress_; }

private:
    void tick();

    TimerService& timers_;
    TimerService::Handle timer_ = 0;
    QImage picture_;
    const EffectKind* kind_ = nullptr;
    bool show_ = true;
    int frameMs_ = 30;
    int durationMs_ = 300;
    int elapsed_ = 0;
    double progress_ = 0;
    std::function<void()> frameDrawn_;
    std::function<void()> finished_;
};

} // namespace glide::toolkit
