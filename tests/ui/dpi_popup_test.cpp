// The DPI popup on the virtual clock: what it shows, where, and when it goes (two seconds
// after the last change, never while the cursor rests on it).
#include "popup_fixture.h"
#include "toolkit/anim_layout.h"
#include "toolkit/progress.h"
#include "toolkit/slider.h"
#include "ui/popups/popups.h"

#include <QGuiApplication>
#include <QScreen>

namespace glide::ui {
namespace {

using toolkit::testing::pump;

constexpr int kEffectEnd = 400; // longer than any show or hide effect

class DpiPopupTest : public testing::PopupTest {
protected:
    DpiPopupTest() {
        // As the main window creates it: hidden, no title, no size of its own.
        EXPECT_TRUE(
            popup_.Create(owner_.get(), QString(), toolkit::WS_POPUP, toolkit::WS_EX_TOOLWINDOW));
    }

    static DpiPopupContent content(int level, const QString& dpi, int raw) {
        return {level, dpi, "GM-1 Receiver", raw, "Current DPI Position", "Profile 2"};
    }
    // A DPI change: the popup shows (or stays) with the new level.
    void change(int level, const QString& dpi = "1600", int raw = 1600) {
        popup_.Show(content(level, dpi, raw));
        pump();
    }
    QString text(const char* name) { return find(popup_, name)->GetText(); }
    toolkit::AnimLayout* anim() { return find<toolkit::AnimLayout>(popup_, "animlayout"); }

    CPopPush popup_{*toolkit_};
};

TEST_F(DpiPopupTest, ShowsTheNewLevelInTheCornerOfTheWorkArea) {
    popup_.SetSliderMaximum(26000);
    change(3, "3200", 3200);
    ASSERT_TRUE(popup_.IsShown());
    EXPECT_TRUE(popup_.IsWindowVisible());
    EXPECT_EQ(text("dpilevel"), "3");
    EXPECT_EQ(text("dpivalue"), "3200");
    EXPECT_EQ(text("dev_name"), "GM-1 Receiver");
    EXPECT_EQ(text("DPIText"), "Current DPI Position");
    EXPECT_EQ(text("curmode"), "Profile 2");
    // Where the DPI lies is shown by a bar, not by a slider one could take for a control.
    EXPECT_EQ(find<toolkit::SliderUI>(popup_, "slider_dpi"), nullptr);
    auto* slider = find<toolkit::ProgressUI>(popup_, "slider_dpi");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMaxValue(), 26000);
    EXPECT_EQ(slider->GetValue(), 3200);

    ASSERT_NE(anim(), nullptr);
    EXPECT_TRUE(anim()->IsAnimating()) << "shown with the show effect";
    // Its first frame already shows what it says: the DPI value is there, not a blank box.
    const QImage first = popup_.GetWidget()->grab().toImage();
    const QRgb background = first.pixel(popup_.GetWidget()->width() / 2, 4);
    const toolkit::ControlUI* value = find(popup_, "dpivalue");
    const QRect valueRect(value->mapTo(popup_.GetWidget(), QPoint()), value->size());
    int inked = 0;
    for (int y = valueRect.top(); y <= valueRect.bottom() + 20; ++y) {
        for (int x = valueRect.left(); x <= valueRect.right(); ++x) {
            inked += qGray(background) - qGray(first.pixel(x, y)) > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 50) << "pixels of the value's digits in the first frame";
    clock_->advance(kEffectEnd);
    EXPECT_TRUE(anim()->IsVisible());

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect r = popup_.GetWindowRect();
    EXPECT_EQ(r, popup_.CornerRect());
    EXPECT_EQ(r.bottomRight(),
              area.bottomRight() - QPoint(CPopPush::kCornerMargin, CPopPush::kCornerMargin));
    EXPECT_EQ(r.size(), QSize(316, 132)) << "the skin's size";
}

TEST_F(DpiPopupTest, HidesTwoSecondsAfterTheLastChange) {
    change(1);
    clock_->advance(1000);
    change(2); // a second change a second later
    clock_->advance(1999);
    EXPECT_TRUE(popup_.IsShown());
    EXPECT_EQ(text("dpilevel"), "2");
    clock_->advance(1);
    EXPECT_FALSE(popup_.IsShown());
    EXPECT_TRUE(anim()->IsAnimating()) << "hidden with the hide effect";
    clock_->advance(kEffectEnd);
    EXPECT_FALSE(popup_.IsWindowVisible());

    change(4); // and back for the next change, in the corner again
    EXPECT_TRUE(popup_.IsShown());
    EXPECT_TRUE(popup_.IsWindowVisible());
    EXPECT_EQ(popup_.GetWindowRect(), popup_.CornerRect());
    clock_->advance(kEffectEnd);
    EXPECT_TRUE(anim()->IsVisible());
}

TEST_F(DpiPopupTest, StaysWhileHoveredAndGoesTwoSecondsAfterTheCursorLeft) {
    change(1);
    popup_.SendMessage(toolkit::WM_MOUSEHOVER);
    clock_->advance(60000);
    EXPECT_TRUE(popup_.IsShown());
    change(2); // a change under the cursor does not start the countdown either
    clock_->advance(60000);
    EXPECT_TRUE(popup_.IsShown());

    popup_.SendMessage(toolkit::WM_MOUSELEAVE);
    clock_->advance(1999);
    EXPECT_TRUE(popup_.IsShown());
    clock_->advance(1);
    EXPECT_FALSE(popup_.IsShown());
}

TEST_F(DpiPopupTest, TimerMessageAndCloseButtonHideIt) {
    change(1);
    popup_.SendMessage(toolkit::WM_TIMER, CPopPush::kHideTimer);
    EXPECT_FALSE(popup_.IsShown());
    clock_->advance(kEffectEnd);
    EXPECT_FALSE(popup_.IsWindowVisible());

    change(2);
    clock_->advance(kEffectEnd);
    ASSERT_TRUE(popup_.IsWindowVisible());
    toolkit::testing::click(popup_, *find(popup_, "btn_close"));
    EXPECT_FALSE(popup_.IsShown());
    clock_->advance(kEffectEnd);
    EXPECT_FALSE(popup_.IsWindowVisible());
}

TEST_F(DpiPopupTest, AChangeWhileTheHideEffectPlaysShowsItAgain) {
    change(1);
    clock_->advance(2000);
    ASSERT_FALSE(popup_.IsShown());
    ASSERT_TRUE(anim()->IsAnimating());
    change(5);
    EXPECT_TRUE(popup_.IsShown());
    clock_->advance(kEffectEnd * 2);
    EXPECT_TRUE(popup_.IsWindowVisible());
    EXPECT_TRUE(anim()->IsVisible()) << "the content is back once the hide effect ended";
    EXPECT_EQ(text("dpilevel"), "5");
    clock_->advance(2000);
    EXPECT_FALSE(popup_.IsShown());
}

} // namespace
} // namespace glide::ui
