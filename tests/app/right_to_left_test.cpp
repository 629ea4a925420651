// Right to left: with Arabic chosen every window is laid out as the mirror image of its
// left-to-right layout (the same texts laid out left to right), except inside the subtrees
// marked mirror="false" (the mouse picture, the battery), which keep their drawing and only
// take their mirrored place. Texts align right, sliders run from the right (what reaches the
// mouse follows), and going back to English gives every control its old place.
#include "app_rig.h"
#include "device/window_messages.h"
#include "toolkit/menu_wnd.h"
#include "toolkit/slider.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>

#include <QApplication>
#include <QImage>

namespace glide::app::testing {
namespace {

namespace msg = device::msg;
using toolkit::ControlUI;

QRect inWindow(const ControlUI* c) {
    return QRect(c->mapTo(c->window(), QPoint(0, 0)), c->size());
}

// The nearest ancestor (or the control itself) that keeps its content as drawn, or nullptr.
const ControlUI* keptRoot(const ControlUI* c) {
    const ControlUI* root = nullptr;
    for (const ControlUI* p = c->GetParent(); p != nullptr; p = p->GetParent()) {
        if (!p->IsMirror()) {
            root = p;
        }
    }
    return root;
}

using Places = std::map<QString, QRect>;

Places namedPlaces(AppRig& rig) {
    rig.settle();
    Places out;
    for (QWidget* w : rig.window().GetWidget()->findChildren<QWidget*>()) {
        const auto* c = dynamic_cast<const ControlUI*>(w); // controls carry no meta-object
        if (c != nullptr && !c->GetName().isEmpty() && c->isVisible() && c->width() > 0) {
            out.emplace(c->GetName(), inWindow(c));
        }
    }
    return out;
}

// The columns of a label that hold text pixels: (first, last).
std::pair<int, int> inkColumns(ControlUI* c) {
    const QImage image = c->grab().toImage();
    const QRgb background = image.pixel(0, 0);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

void choose(AppRig& rig, const char* language) {
    rig.window().SendMessage(msg::WM_LanguageSelected, 0, 0, QString::fromLatin1(language));
    rig.settle();
}

TEST(RightToLeft, ArabicMirrorsTheWindowButNotWhatKeepsItsDrawing) {
    AppRig rig;
    rig.start();
    const Places english = namedPlaces(rig);
    ASSERT_FALSE(english.empty());

    choose(rig, "lan_ar");
    ASSERT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    const Places arabic = namedPlaces(rig);
    // The same texts laid out left to right: the layout Arabic must be the mirror of.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    const Places unmirrored = namedPlaces(rig);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    ASSERT_EQ(namedPlaces(rig), arabic);

    const int width = rig.window().GetWidget()->width();
    int mirrored = 0;
    int kept = 0;
    for (const auto& [name, ltr] : unmirrored) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(arabic.count(name), 1U);
        const QRect rtl = arabic.at(name);
        const ControlUI* c = rig.window().GetPaintManager().FindControl(name);
        if (const ControlUI* root = keptRoot(c)) {
            // Inside a kept subtree the place relative to the subtree's root stays.
            const QRect rootLtr = unmirrored.at(root->GetName());
            const QRect rootRtl = arabic.at(root->GetName());
            EXPECT_EQ(rtl.topLeft() - rootRtl.topLeft(), ltr.topLeft() - rootLtr.topLeft());
            ++kept;
        } else {
            EXPECT_EQ(
                rtl, QRect(width - ltr.left() - ltr.width(), ltr.top(), ltr.width(), ltr.height()));
            mirrored += rtl != ltr ? 1 : 0;
        }
    }
    EXPECT_GT(mirrored, 20);
    EXPECT_GT(kept, 0) << "the battery's fill is in a kept subtree";
    // The first navigation button now sits at the right.
    EXPECT_GT(arabic.at("btn_Null").center().x(), width / 2);
    EXPECT_LT(english.at("btn_Null").center().x(), width / 2);

    // Texts align right.
    auto* state = rig.find("lab_ConnectState");
    ASSERT_NE(state, nullptr);
    state->SetText(QStringLiteral("DPI"));
    rig.settle();
    EXPECT_GT(inkColumns(state).second, state->width() - 8);
    EXPECT_GT(inkColumns(state).first, state->width() / 2);

    choose(rig, "lan_en");
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(namedPlaces(rig), english);
}

// A slider pressed at its right end right to left sets its lowest value, and that is what
// the mouse gets.
TEST(RightToLeft, ASliderPressedAtItsRightEndSendsItsLowestValue) {
    AppRig rig;
    rig.start();
    choose(rig, "lan_ar");
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Adv"));
    rig.settle();
    auto* slider = rig.find<toolkit::SliderUI>("Slider_Sleep_Time");
    ASSERT_NE(slider, nullptr);
    const auto sleepMinutes = [&] {
        return nlohmann::json::parse(rig.mouse().stateJson())["sleepSeconds"].get<int>() / 60;
    };
    const auto press = [&](int x) {
        toolkit::testing::click(
            rig.window(), toolkit::testing::windowPoint(*slider, QPoint(x, slider->height() / 2)));
        rig.settle();
    };
    press(1);
    EXPECT_EQ(slider->GetValue(), slider->GetMaxValue());
    EXPECT_EQ(sleepMinutes(), slider->GetMaxValue());
    press(slider->width() - 2);
    EXPECT_EQ(slider->GetValue(), slider->GetMinValue());
    EXPECT_EQ(sleepMinutes(), slider->GetMinValue());
    choose(rig, "lan_en");
}

// The mouse pictures are drawn as they are right to left, so the marks their position files
// place sit where the files say, on the buttons they stand for; the picture itself takes its
// mirrored place.
TEST(RightToLeft, TheMarksOfAMousePictureStayOnTheirButtons) {
    AppRig rig;
    rig.start();
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Key"));
    rig.settle();
    const Places english = namedPlaces(rig);
    choose(rig, "lan_ar");
    const Places arabic = namedPlaces(rig);
    const int width = rig.window().GetWidget()->width();
    int marks = 0;
    for (const int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17}) {
        const std::string name = "btn_MouseKey_Mark" + std::to_string(n);
        SCOPED_TRACE(name);
        ControlUI* mark = rig.find(name.c_str());
        ASSERT_NE(mark, nullptr);
        if (!mark->isVisible()) {
            continue;
        }
        EXPECT_EQ(mark->geometry(), mark->GetFloatPos()) << "as the position file places it";
        ++marks;
    }
    EXPECT_EQ(marks, 11);
    for (const char* picture : {"mouse_click", "mouse_click_back"}) {
        SCOPED_TRACE(picture);
        const QRect ltr = english.at(picture);
        EXPECT_EQ(arabic.at(picture),
                  QRect(width - ltr.left() - ltr.width(), ltr.top(), ltr.width(), ltr.height()));
    }
    choose(rig, "lan_en");
}

// With the keyboard alone: Tab reaches the slider, which then shows the focus mark, and right
// to left the left arrow raises the value (towards the bar's far end) and the right one lowers
// it; each step reaches the mouse.
TEST(RightToLeft, TabReachesASliderAndItsArrowsFollowTheDirection) {
    AppRig rig;
    rig.start();
    choose(rig, "lan_ar");
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Adv"));
    rig.settle();
    auto* slider = rig.find<toolkit::SliderUI>("Slider_Sleep_Time");
    ASSERT_NE(slider, nullptr);
    toolkit::ControlUI* focus = nullptr;
    for (int i = 0; i < 60 && focus != slider; ++i) {
        toolkit::testing::key(rig.window(), Qt::Key_Tab);
        focus = rig.window().GetPaintManager().GetFocus();
    }
    ASSERT_EQ(focus, slider);
    EXPECT_TRUE(slider->HasKeyboardFocus());
    const auto sleepMinutes = [&] {
        return nlohmann::json::parse(rig.mouse().stateJson())["sleepSeconds"].get<int>() / 60;
    };
    const int before = slider->GetValue();
    ASSERT_LT(before, slider->GetMaxValue());
    toolkit::testing::key(rig.window(), Qt::Key_Left);
    rig.settle();
    EXPECT_GT(slider->GetValue(), before);
    EXPECT_EQ(sleepMinutes(), slider->GetValue());
    toolkit::testing::key(rig.window(), Qt::Key_Right);
    toolkit::testing::key(rig.window(), Qt::Key_Right);
    rig.settle();
    EXPECT_LT(slider->GetValue(), before);
    EXPECT_EQ(sleepMinutes(), slider->GetValue());
    choose(rig, "lan_en");
}

// The profile's menu opens over its button from the button's leading corner: its left edge on
// the button's left one left to right, its right edge on the button's right one right to left.
TEST(RightToLeft, TheProfileMenuOpensFromTheButtonsLeadingCorner) {
    AppRig rig;
    rig.start();
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Perf"));
    rig.settle();
    for (const char* language : {"lan_en", "lan_ar"}) {
        SCOPED_TRACE(language);
        choose(rig, language);
        toolkit::ControlUI* more = rig.find("btn_Mouse_More");
        ASSERT_NE(more, nullptr);
        toolkit::testing::click(rig.window(), *more);
        rig.settle();
        toolkit::MenuWnd* menu = nullptr;
        for (toolkit::WindowWnd* w : rig.toolkit().GetWindows()) {
            menu = menu != nullptr ? menu : dynamic_cast<toolkit::MenuWnd*>(w);
        }
        ASSERT_NE(menu, nullptr);
        const QRect button(more->mapToGlobal(QPoint(0, 0)), more->size());
        const QRect frame = menu->GetWidget()->geometry();
        EXPECT_EQ(frame.top(), button.top());
        if (std::string_view(language) == "lan_ar") {
            EXPECT_EQ(frame.right(), button.right());
        } else {
            EXPECT_EQ(frame.left(), button.left());
        }
        menu->Close();
        rig.settle();
    }
    choose(rig, "lan_en");
}

} // namespace
} // namespace glide::app::testing
