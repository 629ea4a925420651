// Placement: flow layouts with fixed and shared sizes, limits, padding, inset and alignment;
// floating controls at their pos; tab pages; scrolling; relayout on change and resize.
#include "toolkit/label.h"
#include "toolkit/list.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/slider.h"
#include "toolkit_test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QWheelEvent>

namespace glide::toolkit {
namespace {

class LayoutTest : public ::testing::Test {
protected:
    std::unique_ptr<testing::TestWindow> window(const QString& body, QSize size = {300, 200}) {
        auto w = testing::makeWindow(toolkit_, dir_,
                                     QStringLiteral("<Window size=\"%1,%2\">%3</Window>")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(body));
        w->GetPaintManager().UpdateLayoutNow();
        return w;
    }
    testing::AppGuard guard_;
    Toolkit toolkit_;
    glide::testing::TempDir dir_;
};

TEST_F(LayoutTest, FlowLayoutsShareWhatFixedSizesLeave) {
    // The same arrangement along both axes: 300 x 200 less an inset of 10 all round leaves
    // 280 x 180; fixed 40 and 30, padding 5+5 on the third, child padding 4 between.
    struct Axis {
        const char* layout;
        const char* fixed;
        bool vertical;
    };
    for (const Axis& axis :
         {Axis{"VerticalLayout", "height", true}, Axis{"HorizontalLayout", "width", false}}) {
        const QString body = QStringLiteral(R"(<%1 inset="10,10,10,10" childpadding="4">
            <Control name="a" %2="40"/><Control name="flex1"/><Control name="b" %2="30" padding="5,5,5,5"/>
            <Control name="flex2"/></%1>)")
                                 .arg(axis.layout, axis.fixed);
        auto w = window(body);
        const int length = axis.vertical ? 180 : 280;
        const int shared = (length - 40 - 30 - 10 - 3 * 4) / 2;
        const auto start = [&](const char* n) {
            const QRect r = w->find(n)->GetPos();
            return axis.vertical ? r.top() : r.left();
        };
        const auto extent = [&](const char* n) {
            const QRect r = w->find(n)->GetPos();
            return axis.vertical ? r.height() : r.width();
        };
        EXPECT_EQ(start("a"), 10) << axis.layout;
        EXPECT_EQ(extent("a"), 40) << axis.layout;
        EXPECT_EQ(start("flex1"), 54) << axis.layout;
        EXPECT_EQ(extent("flex1"), shared) << axis.layout;
        EXPECT_EQ(start("b"), 54 + shared + 4 + 5) << axis.layout;
        EXPECT_EQ(extent("b"), 30) << axis.layout;
        EXPECT_EQ(extent("flex2"), shared) << axis.layout;
        EXPECT_EQ(start("flex2") + extent("flex2"), 10 + length) << axis.layout;
        // Across the axis: the whole inner size, less the padding of b.
        const QRect b = w->find("b")->GetPos();
        EXPECT_EQ(axis.vertical ? b.left() : b.top(), 15) << axis.layout;
        EXPECT_EQ(axis.vertical ? b.width() : b.height(), (axis.vertical ? 280 : 180) - 10)
            << axis.layout;
        w.reset();
        testing::pump();
    }
}

TEST_F(LayoutTest, LimitsHandTheRestToTheOthers) {
    auto w = window(R"(<HorizontalLayout><Control name="small" maxwidth="50"/>
        <Control name="big" minwidth="200"/><Control name="free"/></HorizontalLayout>)");
    EXPECT_EQ(w->find("small")->GetPos().width(), 50);
    EXPECT_EQ(w->find("big")->GetPos().width(), 200);
    EXPECT_EQ(w->find("free")->GetPos().width(), 50);
    EXPECT_EQ(w->find("free")->GetPos().right(), 299);
}

TEST_F(LayoutTest, AlignmentPlacesFixedChildren) {
    auto w = window(R"(<VerticalLayout childalign="center" childvalign="bottom">
        <Control name="a" width="100" height="20"/><Control name="b" width="60" height="30"/>
        </VerticalLayout>)");
    EXPECT_EQ(w->find("a")->GetPos(), QRect(100, 150, 100, 20));
    EXPECT_EQ(w->find("b")->GetPos(), QRect(120, 170, 60, 30));
}

TEST_F(LayoutTest, FloatingControlsSitAtTheirPos) {
    auto w = window(R"(<VerticalLayout><Control height="50"/>
        <Container name="box" height="100" inset="7,7,7,7">
          <Control name="flow"/><Control name="f" float="true" pos="10,20,40,60"/></Container>
        </VerticalLayout>)");
    auto* f = w->find("f");
    auto* flow = w->find("flow");
    EXPECT_EQ(f->GetPos(), QRect(10, 20, 30, 40)); // relative to its parent, inset ignored
    EXPECT_EQ(flow->GetPos(), QRect(7, 7, 286, 86));
    EXPECT_EQ(testing::windowPoint(*f, QPoint(0, 0)), QPoint(10, 70));
    f->SetPos(QRect(0, 0, 5, 5));
    EXPECT_EQ(f->GetPos(), QRect(0, 0, 5, 5));
    // A control in the flow takes the size of a pos, not its place.
    flow->SetPos(QRect(100, 100, 50, 20));
    w->GetPaintManager().UpdateLayoutNow();
    EXPECT_EQ(flow->GetPos(), QRect(7, 7, 50, 20));
    // Made floating where it stands, as the language code does with some rows.
    flow->SetFloat(true);
    flow->SetPos(QRect(33, 44, 50, 20));
    w->GetPaintManager().UpdateLayoutNow();
    EXPECT_EQ(flow->GetPos(), QRect(33, 44, 50, 20));
}

// Right to left every container mirrors its items within itself (insets and floating items
// too) while GetPos keeps speaking left to right; a mirror="false" control takes its mirrored
// place but keeps what it holds as drawn. Sliders run from the right. Back to left to right,
// everything is where it was.
TEST_F(LayoutTest, RightToLeftMirrorsPlacesButNotWhatAMirrorFalseControlHolds) {
    auto w = window(R"(<HorizontalLayout inset="10,0,0,0" childpadding="4">
        <Control name="a" width="40"/><Control name="b" width="30"/>
        <Container name="picture" width="100" mirror="false">
          <Control name="mark" float="true" pos="5,5,25,25"/></Container>
        <Container name="box" width="60"><Control name="f" float="true" pos="10,20,30,40"/></Container>
        <Slider name="s" width="50" min="0" max="100" value="20"/>
        </HorizontalLayout>)");
    const std::vector<const char*> names{"a", "b", "picture", "mark", "box", "f", "s"};
    std::map<std::string, QRect> ltr;
    for (const char* n : names) {
        ltr[n] = w->find(n)->geometry();
    }
    auto* slider = w->find<SliderUI>("s");
    const QRect thumbLtr = slider->GetThumbRect();

    QApplication::setLayoutDirection(Qt::RightToLeft);
    w->GetPaintManager().UpdateLayoutNow();
    const auto geometry = [&](const char* n) {
        return w->find(n)->geometry();
    };
    EXPECT_EQ(geometry("a"), QRect(250, 0, 40, 200)); // the inset is now at the right
    EXPECT_EQ(geometry("b"), QRect(216, 0, 30, 200));
    EXPECT_EQ(geometry("picture"), QRect(112, 0, 100, 200));
    EXPECT_EQ(geometry("mark"), QRect(5, 5, 20, 20)) << "kept as drawn";
    EXPECT_EQ(geometry("box"), QRect(48, 0, 60, 200));
    EXPECT_EQ(geometry("f"), QRect(30, 20, 20, 20)) << "its x counts from the right";
    for (const char* n : names) {
        EXPECT_EQ(w->find(n)->GetPos(), ltr[n]) << n;
    }
    // A floating control moved by its pos lands at the mirrored place at once.
    w->find("f")->SetPos(QRect(0, 0, 10, 10));
    EXPECT_EQ(geometry("f"), QRect(50, 0, 10, 10));
    EXPECT_EQ(w->find("f")->GetPos(), QRect(0, 0, 10, 10));
    w->find("f")->SetPos(QRect(10, 20, 20, 20));
    // The slider's low end is at the right: its thumb and the value under a point follow.
    EXPECT_EQ(slider->GetThumbRect().left(), slider->width() - 1 - thumbLtr.right());
    EXPECT_EQ(slider->ValueAt(QPoint(slider->width() - 1, 5)), 0);
    EXPECT_EQ(slider->ValueAt(QPoint(0, 5)), 100);

    QApplication::setLayoutDirection(Qt::LeftToRight);
    w->GetPaintManager().UpdateLayoutNow();
    for (const char* n : names) {
        EXPECT_EQ(geometry(n), ltr[n]) << n;
    }
    EXPECT_EQ(slider->GetThumbRect(), thumbLtr);
}

// Right to left a label's text and a list row's text both go to the other side, their padding
// with them; back to left to right they return.
TEST_F(LayoutTest, RightToLeftTextsAndTheirPaddingChangeSides) {
    auto w = window(R"(<VerticalLayout>
        <Label name="label" height="30" text="Profile 1" textpadding="20,0,0,0"/>
        <List name="list" height="60" itemtextpadding="20,0,0,0">
          <ListLabelElement name="row" text="Profile 1" height="30"/></List>
        </VerticalLayout>)");
    // The first and last columns of a control that hold text pixels.
    const auto ink = [&](const char* name) {
        const QImage image = w->find(name)->grab().toImage();
        const QRgb background = image.pixel(image.width() / 2, 0);
        std::pair<int, int> span{-1, -1};
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) != background) {
                    span = {span.first < 0 ? x : span.first, x};
                    break;
                }
            }
        }
        return span;
    };
    for (const char* name : {"label", "row"}) {
        SCOPED_TRACE(name);
        const int width = w->find(name)->width();
        const auto [first, last] = ink(name);
        EXPECT_GE(first, 20);
        EXPECT_LT(last, width / 2);

        QApplication::setLayoutDirection(Qt::RightToLeft);
        w->GetPaintManager().UpdateLayoutNow();
        const auto [rtlFirst, rtlLast] = ink(name);
        EXPECT_LE(rtlLast, width - 21) << "the padding is at the right";
        EXPECT_GE(rtlLast, width - 24);
        EXPECT_EQ(rtlLast - rtlFirst, last - first) << "the same text, not cut";

        QApplication::setLayoutDirection(Qt::LeftToRight);
        w->GetPaintManager().UpdateLayoutNow();
        EXPECT_EQ(ink(name), std::make_pair(first, last));
    }
}

TEST_F(LayoutTest, HiddenControlsTakeNoSpaceAndComeBack) {
    auto w =
        window(R"(<VerticalLayout><Control name="a" height="50"/><Control name="b" height="50"/>
        <Control name="c" height="50"/></VerticalLayout>)");
    w->find("b")->SetVisible(false);
    w->GetPaintManager().UpdateLayoutNow();
    EXPECT_EQ(w->find("c")->GetPos().top(), 50);
    w->find("b")->SetVisible(true);
    w->GetPaintManager().UpdateLayoutNow();
    EXPECT_EQ(w->find("c")->GetPos().top(), 100);
    // Asking is enough: the event loop lays the window out once.
    w->find("a")->SetFixedHeight(10);
    EXPECT_TRUE(w->GetPaintManager().IsLayoutPending());
    testing::pump();
    EXPECT_FALSE(w->GetPaintManager().IsLayoutPending());
    EXPECT_EQ(w->find("c")->GetPos().top(), 60);
}

TEST_F(LayoutTest, TabPagesFillTheTabAndOneShows) {
    auto w = window(R"(<TabLayout name="tabs" inset="5,5,5,5" selectedid="1">
        <Control name="p0"/><Control name="p1"/><Control name="p2"/></TabLayout>)");
    auto* tabs = w->find<TabLayoutUI>("tabs");
    for (const char* page : {"p0", "p1", "p2"}) {
        EXPECT_EQ(w->find(page)->GetPos(), QRect(5, 5, 290, 190)) << page;
    }
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_TRUE(w->find("p1")->isVisible());
    EXPECT_FALSE(w->find("p0")->isVisible());
    EXPECT_FALSE(tabs->SelectItem(3));
    EXPECT_TRUE(tabs->SelectItem(2, false));
    EXPECT_TRUE(w->find("p2")->isVisible());
    EXPECT_FALSE(w->find("p1")->isVisible());
    // Removing an earlier page keeps the page shown.
    tabs->Remove(w->find("p0"));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(tabs->GetItemAt(1)->GetName(), "p2");
    testing::pump();
}

TEST_F(LayoutTest, ScrollingMovesTheItemsWithinTheView) {
    QString rows;
    for (int i = 0; i < 20; ++i) {
        rows +=
            QStringLiteral("<ListLabelElement name=\"r%1\" text=\"row %1\" height=\"20\"/>").arg(i);
    }
    auto w = window(QStringLiteral("<VerticalLayout><List name=\"list\" height=\"100\">%1</List>"
                                   "<Control/></VerticalLayout>")
                        .arg(rows));
    auto* list = w->find<ListUI>("list");
    ScrollBarUI* bar = list->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(list->GetScrollRange(), QSize(0, 20 * 20 - 100));
    EXPECT_EQ(w->find("r0")->GetPos().width(), 300 - bar->GetThickness());
    list->SetScrollPos(QPoint(0, 45));
    EXPECT_EQ(w->find("r3")->GetPos().top(), 3 * 20 - 45);
    list->SetScrollPos(QPoint(0, 10000));
    EXPECT_EQ(list->GetScrollPos().y(), 300);
    // The wheel scrolls up by steps; selecting a row brings it into view.
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list, &up);
    EXPECT_EQ(list->GetScrollPos().y(), 300 - 3 * list->GetScrollStepSize());
    list->SelectItem(0);
    EXPECT_EQ(list->GetScrollPos().y(), 0);
    list->SelectItem(19);
    EXPECT_EQ(list->GetScrollPos().y(), 300);
    // Few rows: no bar, nothing to scroll.
    for (int i = 0; i < 17; ++i) {
        list->RemoveAt(0);
    }
    w->GetPaintManager().UpdateLayoutNow();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(list->GetScrollRange(), QSize(0, 0));
    testing::pump();
}

TEST_F(LayoutTest, ResizingTheWindowLaysItOutAgain) {
    auto w = window(
        R"(<HorizontalLayout><Control name="a" width="100"/><Control name="b"/></HorizontalLayout>)");
    w->GetWidget()->resize(500, 120);
    testing::pump();
    EXPECT_EQ(w->find("b")->GetPos(), QRect(100, 0, 400, 120));
}

TEST_F(LayoutTest, LabelsMeasureTheirText) {
    LabelUI label;
    label.SetText("Some text");
    label.SetTextPadding(QMargins(3, 2, 3, 2));
    const QSize one = label.EstimateSize(QSize(1000, 100));
    EXPECT_GT(one.width(), 6);
    label.SetText("Some text that is a good deal longer");
    EXPECT_GT(label.EstimateSize(QSize(1000, 100)).width(), one.width());
    label.SetWordBreak(true);
    const QSize wrapped = label.EstimateSize(QSize(60, 100));
    EXPECT_LE(wrapped.width(), 60);
    EXPECT_GT(wrapped.height(), one.height());
}

} // namespace
} // namespace glide::toolkit
