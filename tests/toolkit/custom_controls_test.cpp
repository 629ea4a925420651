// The two custom controls: VerticalLayoutExUI (an option that is a vertical container) and
// AnimLayout with the toolkit's own show and hide effects, on the virtual clock.
#include "toolkit/anim_layout.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/vertical_layout_ex.h"
#include "toolkit_test_support.h"

#include <gtest/gtest.h>

namespace glide::toolkit {
namespace {

using testing::Recorded;

class CustomControlsTest : public ::testing::Test {
protected:
    CustomControlsTest() {
        auto timers = std::make_unique<VirtualTimerService>();
        clock_ = timers.get();
        toolkit_ = std::make_unique<Toolkit>(std::move(timers));
    }
    ~CustomControlsTest() override {
        w_.reset();
        testing::pump();
    }
    void open(const QString& body) {
        w_ = testing::makeWindow(*toolkit_, dir_, "<Window size=\"300,200\">" + body + "</Window>");
        ASSERT_TRUE(w_->IsWindow()) << w_->GetSkinError().toStdString();
        w_->clearNotes();
    }

    testing::AppGuard guard_;
    VirtualTimerService* clock_ = nullptr;
    std::unique_ptr<Toolkit> toolkit_;
    glide::testing::TempDir dir_;
    std::unique_ptr<testing::TestWindow> w_;
};

constexpr const char* kLevels = R"(<HorizontalLayout>
    <VerticalLayoutEx name="lvl0" width="100" group="levels" selected="true" inset="4,6,4,6"
        childpadding="2" childalign="center">
      <Label name="value0" height="20" width="60" text="800"/>
      <Button name="switch0" height="20" width="40"/>
    </VerticalLayoutEx>
    <VerticalLayoutEx name="lvl1" width="100" group="levels" mousechild="false">
      <Label name="value1" height="20" text="1600"/>
      <Button name="switch1" height="20"/>
    </VerticalLayoutEx>
  </HorizontalLayout>)";

TEST_F(CustomControlsTest, VerticalLayoutExStacksItsChildrenAndIsAnOption) {
    open(kLevels);
    auto* lvl0 = w_->find<VerticalLayoutExUI>("lvl0");
    auto* lvl1 = w_->find<VerticalLayoutExUI>("lvl1");
    ASSERT_NE(lvl0, nullptr);
    EXPECT_EQ(lvl0->GetClass(), "ContainerUI");
    EXPECT_EQ(lvl0->GetCount(), 2);
    EXPECT_EQ(w_->find("value0")->GetPos(), QRect(20, 6, 60, 20));   // inset, centred
    EXPECT_EQ(w_->find("switch0")->GetPos(), QRect(30, 28, 40, 20)); // child padding 2
    EXPECT_EQ(w_->GetPaintManager().GetOptionGroup("levels"), (std::vector<OptionUI*>{lvl0, lvl1}));

    // Without mouse children the option takes every click, even over a button.
    testing::click(*w_, *w_->find("switch1"));
    EXPECT_EQ(w_->notes(), (std::vector<Recorded>{{"setfocus", "lvl1"},
                                                  {"click", "lvl1"},
                                                  {"selectchanged", "lvl0", 0},
                                                  {"selectchanged", "lvl1", 1}}));
    // With them, a child that takes clicks answers; over a static child the option does.
    w_->clearNotes();
    testing::click(*w_, *w_->find("switch0"));
    EXPECT_EQ(w_->notes().back(), (Recorded{"click", "switch0"}));
    EXPECT_TRUE(lvl1->IsSelected());
    w_->clearNotes();
    testing::click(*w_, *w_->find("value0"));
    EXPECT_EQ(w_->notes().back(), (Recorded{"selectchanged", "lvl0", 1}));
    // Attributes that are not the container's are the option's.
    EXPECT_EQ(lvl0->SetAttribute("Selectedimage", "file='a.png'"), AttributeResult::Applied);
    EXPECT_EQ(lvl0->SetAttribute("CHILDVALIGN", "vcenter"), AttributeResult::Applied);
    EXPECT_EQ(lvl0->SetAttribute("childvalign", "sideways"), AttributeResult::BadValue);
}

TEST_F(CustomControlsTest, VerticalLayoutExScrollsAndSaysWhichLine) {
    open(
        R"(<VerticalLayout><VerticalLayoutEx name="box" height="100" vscrollbar="true" scrollstepsize="10">
        <Control height="60"/><Control height="60"/><Control height="60"/></VerticalLayoutEx></VerticalLayout>)");
    auto* box = w_->find<VerticalLayoutExUI>("box");
    ASSERT_NE(box->GetVerticalScrollBar(), nullptr);
    EXPECT_EQ(box->GetScrollRange().height(), 80);
    box->SetScrollPos(QPoint(0, 35));
    // (position + step) / step
    EXPECT_EQ(w_->notes(), (std::vector<Recorded>{{"scroll", "box", (35 + 10) / 10}}));
    EXPECT_EQ(box->GetItemAt(1)->GetPos().top(), 60 - 35);
}

constexpr const char* kAnim = R"(<VerticalLayout bkcolor="#FF000000">
    <AnimLayout name="anim" bkcolor="#FFFF0000"><Label name="inside" text="DPI"/></AnimLayout>
  </VerticalLayout>)";

TEST_F(CustomControlsTest, OneEffectAtATimeEndingInTheFinalState) {
    open(kAnim);
    auto* anim = w_->find<AnimLayout>("anim");
    auto* inside = w_->find("inside");
    EXPECT_FALSE(anim->StartEffect(42, true)); // unknown type
    ASSERT_TRUE(anim->StartEffect(7, true));
    EXPECT_TRUE(anim->IsAnimating());
    EXPECT_FALSE(inside->isVisible()); // the frame stands in for the children
    EXPECT_FALSE(anim->StartEffect(8, false));
    EXPECT_TRUE(anim->IsAnimating()); // the first one goes on

    // Halfway through the frame is a faded picture of the layout: red, but not all red.
    clock_->advance(5 * AnimLayout::kFrameMs);
    const QImage mid = anim->grab().toImage();
    const QRgb centre = mid.pixel(mid.width() / 2, mid.height() - 2);
    EXPECT_NE(centre, 0xFFFF0000u);
    EXPECT_GT(qRed(centre), qGreen(centre));
    clock_->advance(5 * AnimLayout::kFrameMs);
    EXPECT_FALSE(anim->IsAnimating());
    EXPECT_TRUE(anim->isVisible());
    EXPECT_TRUE(inside->isVisible());
    EXPECT_EQ(anim->grab().toImage().pixel(2, 2), 0xFFFF0000u);

    // Hiding ends hidden; showing again works.
    ASSERT_TRUE(anim->StartEffect(8, false));
    clock_->advance(300);
    EXPECT_FALSE(anim->IsAnimating());
    EXPECT_FALSE(anim->IsVisible());
    EXPECT_TRUE(inside->IsVisible());
    ASSERT_TRUE(anim->StartEffect(7, true));
    clock_->advance(300);
    EXPECT_TRUE(anim->isVisible());
    EXPECT_EQ(clock_->running(), 0u);
}

TEST(UiEffect, SnapshotAlphaTurnsColouredTransparentPixelsOpaque) {
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, 0x00000000); // transparent black stays transparent
    img.setPixel(1, 0, 0x00102030); // colour with alpha 0 becomes opaque
    img.setPixel(2, 0, 0x80FFFFFF); // partly transparent stays as it is
    fixSnapshotAlpha(img);
    EXPECT_EQ(img.pixel(0, 0), 0x00000000u);
    EXPECT_EQ(img.pixel(1, 0), 0xFF102030u);
    EXPECT_EQ(img.pixel(2, 0), 0x80FFFFFFu);
}

TEST(UiEffect, FramesComeOnTheClockUntilTheEnd) {
    VirtualTimerService clock;
    UiEffect effect(clock);
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    int frames = 0;
    int finished = 0;
    ASSERT_TRUE(effect.Start(
        picture, 1, true, 30, 300, [&] { ++frames; }, [&] { ++finished; }));
    EXPECT_FALSE(effect.Start(picture, 1, true, 30, 300, nullptr, nullptr));
    clock.advance(29);
    EXPECT_EQ(frames, 0);
    clock.advance(300);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(effect.IsRunning());
    // Stopping early still finishes once.
    ASSERT_TRUE(effect.Start(picture, 8, false, 30, 300, nullptr, [&] { ++finished; }));
    effect.Stop();
    effect.Stop();
    EXPECT_EQ(finished, 2);
}

} // namespace
} // namespace glide::toolkit
