// AnimLayout (class name "AnimLayoutUI"): a vertical layout that plays show and hide effects
// (see ui_effect.h). While an effect runs it paints the effect's frame instead of its
// children; the effect ends with the layout in its final state (shown after a show effect,
// hidden after a hide effect). UI thread only.
#pragma once

#include "toolkit/container.h"
#include "toolkit/ui_effect.h"

#include <algorithm>
#include <memory>

namespace glide::toolkit {

class AnimLayout : public VerticalLayoutUI {
public:
    AnimLayout();
    ~AnimLayout() override;
    [[nodiscard]] QString GetClass() const override;

    // Starts effect `type` (1..8) showing or hiding the layout. False when an effect is
    // running (which goes on undisturbed), the type is unknown or the layout has no window.
    bool StartEffect(int type, bool show);
    [[nodiscard]] bool IsAnimating() const { return effect_ != nullptr && effect_->IsRunning(); }
    // Length of an effect (300 ms by default); one frame every 30 ms.
    void SetEffectDuration(int ms) { durationMs_ = std::max(30, ms); }

    static constexpr int kFrameMs = 30;

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finish(bool show);

    std::unique_ptr<UiEffect> effect_;
    int durationMs_ = 300;
};

} // namespace glide::toolkit
