// BusyRingUI (class name "BusyRing"): the sign that something is under way, a ring whose arc
// turns while the control is shown. The arc has the border colour and size of the control;
// the rest of the ring is drawn faintly in the same colour. It turns on the toolkit's timers
// (one step every kStepMs) only while visible. UI thread only.
#pragma once

#include "toolkit/control.h"
#include "toolkit/timer_service.h"

namespace glide::toolkit {

class BusyRingUI : public ControlUI {
public:
    static constexpr int kStepMs = 40;
    static constexpr int kStepDegrees = 15;

    BusyRingUI();
    ~BusyRingUI() override;
    [[nodiscard]] QString GetClass() const override;
    // Where the arc starts, in degrees (0 at three o'clock, counter-clockwise).
    [[nodiscard]] int GetAngle() const { return angle_; }
    [[nodiscard]] bool IsTurning() const { return timer_ != 0; }

protected:
    void PaintBorder(QPainter& p) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void stop();

    TimerService* timers_ = nullptr;
    TimerService::Handle timer_ = 0;
    int angle_ = 90;
};

} // namespace glide::toolkit
