// What user actions notify: the type text and the sender of each control's notifications,
// exclusive option groups, and silence from disabled and hidden controls. Input goes through
// the window as the window system delivers it.
#include "toolkit/color_palette.h"
#include "toolkit/combo.h"
#include "toolkit/edit.h"
#include "toolkit/option.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/slider.h"
#include "toolkit/tree.h"
#include "toolkit_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace glide::toolkit {
namespace {

using testing::Recorded;

// Each test gets a fresh window built from the shared all_controls.xml skin, so focus, selection
// and values start from what that skin sets. The tests mostly compare whole lists, so an extra,
// missing or reordered notification fails. Within one test the steps build on each other: a
// control that already has the focus sends no second setfocus, and an itemselect names the
// previous index.
class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile f(testing::skinsDir() + "/all_controls.xml");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // a null w_ when the skin cannot be read.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        w_ = testing::makeWindow(toolkit_, dir_, QString::fromUtf8(f.readAll()));
        ASSERT_TRUE(w_->IsWindow());
        w_->clearNotes();
    }
    void TearDown() override {
        // The window goes first and the events it leaves behind are pumped while toolkit_ and
        // guard_ still exist; both are members and outlive TearDown.
        w_.reset();
        testing::pump();
    }
    // The notifications of one action, hover left out.
    std::vector<Recorded> after(const std::function<void()>& action) {
        // Clearing first limits the result to what the action caused. Nothing is pumped here, so
        // an action whose effects arrive through the event loop has to pump inside its lambda, as
        // the combo test does. The notes stay recorded until the next clear, so a test can read
        // them again with notes(true) to see hover as well.
        w_->clearNotes();
        action();
        return w_->notes();
    }
    void click(const char* name, Qt::MouseButton button = Qt::LeftButton) {
        testing::click(*w_, *w_->find(name), button);
    }

    // Members are destroyed in reverse order, so the window has to stay declared after the
    // toolkit, the directory and the guard it was built with.
    testing::AppGuard guard_;
    Toolkit toolkit_;
    glide::testing::TempDir dir_;
    std::unique_ptr<testing::TestWindow> w_;
};

TEST_F(NotificationsTest, ButtonsClickAndNothingElse) {
    EXPECT_EQ(after([&] { click("btn_plain"); }),
              (std::vector<Recorded>{{"setfocus", "btn_plain"}, {"click", "btn_plain"}}));
    // Pressed on the button, released elsewhere: no click.
    auto* button = w_->find("btn_plain");
    // The button still has the focus from the click above, so pressing it sends no setfocus and
    // the expected list is completely empty. Run on its own, without that first click, this step
    // would see a setfocus.
    EXPECT_EQ(after([&] {
                  testing::press(*w_, testing::windowPoint(*button));
                  testing::moveTo(*w_, testing::windowPoint(*w_->find("opt_c")));
                  testing::release(*w_, testing::windowPoint(*w_->find("opt_c")));
              }),
              std::vector<Recorded>{});
}

TEST_F(NotificationsTest, DisabledAndHiddenControlsNotifyNothing) {
    auto* disabled = w_->find<ButtonUI>("btn_disabled");
    auto* hidden = w_->find<ButtonUI>("btn_hidden");
    // The empty list also rules out setfocus: a click on a disabled button does not move the focus
    // to it.
    EXPECT_EQ(after([&] { testing::click(*w_, testing::windowPoint(*disabled)); }),
              std::vector<Recorded>{});
    // These are the notes of the click just made, read again with hover included, since after()
    // had left hover out.
    for (const Recorded& r : w_->notes(true)) {
        EXPECT_NE(r.sender, "btn_disabled") << "no hover notification from a disabled control";
    }
    // Activate is the way in from code, without the mouse; it has to refuse for a disabled and for
    // a hidden button alike.
    EXPECT_FALSE(disabled->Activate());
    EXPECT_FALSE(hidden->Activate());
    EXPECT_FALSE(hidden->isVisible());
    // Disabling a whole row silences what it holds.
    w_->find("row1")->SetEnabled(false);
    EXPECT_EQ(after([&] { click("btn_plain"); }), std::vector<Recorded>{});
    // Enabling the row again shows that the silence came from the row and not from a click that
    // missed the button.
    w_->find("row1")->SetEnabled(true);
    EXPECT_FALSE(after([&] { click("btn_plain"); }).empty());
}

TEST_F(NotificationsTest, OptionGroupsAreExclusiveAndClickComesFirst) {
    auto* a = w_->find<OptionUI>("opt_a");
    auto* b = w_->find<OptionUI>("opt_b");
    auto* c = w_->find<OptionUI>("opt_c");
    const auto group = w_->GetPaintManager().GetOptionGroup("grp");
    ASSERT_EQ(group, (std::vector<OptionUI*>{a, b, c}));
    ASSERT_TRUE(a->IsSelected());

    // Starts as true so that the check below also fails if the handler never sees the click of
    // opt_b.
    bool selectedAtClick = true;
    w_->onNotify = [&](TNotifyUI& msg) {
        if (msg.type == notify::Click && msg.sender == b) {
            selectedAtClick = b->IsSelected();
        }
    };
    // The last number is the new state: the click comes first, then opt_a reports 0, then opt_b
    // reports 1. A click handler therefore still sees the old selection.
    EXPECT_EQ(after([&] { click("opt_b"); }),
              (std::vector<Recorded>{{"setfocus", "opt_b"},
                                     {"click", "opt_b"},
                                     {"selectchanged", "opt_a", 0},
                                     {"selectchanged", "opt_b", 1}}));
    EXPECT_FALSE(selectedAtClick);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    // A selected option of a group stays selected when clicked again.
    EXPECT_EQ(after([&] { click("opt_b"); }), (std::vector<Recorded>{{"click", "opt_b"}}));
    // From code, quietly or not; exactly one stays selected.
    w_->clearNotes();
    // The second argument turns the notifications off, but opt_b must still be deselected, which
    // the count of one proves.
    c->Selected(true, false);
    EXPECT_EQ(
        std::count_if(group.begin(), group.end(), [](OptionUI* o) { return o->IsSelected(); }), 1);
    EXPECT_TRUE(w_->notes().empty());
}

TEST_F(NotificationsTest, CheckBoxesToggle) {
    auto* chk = w_->find<CheckBoxUI>("chk");
    EXPECT_EQ(after([&] { click("chk"); }),
              (std::vector<Recorded>{
                  {"setfocus", "chk"}, {"click", "chk"}, {"selectchanged", "chk", 1}}));
    EXPECT_TRUE(chk->GetCheck());
    // Unlike an option in a group, a check box clicked again turns off. The focus is already here,
    // so setfocus is not repeated.
    EXPECT_EQ(after([&] { click("chk"); }),
              (std::vector<Recorded>{{"click", "chk"}, {"selectchanged", "chk", 0}}));
    EXPECT_FALSE(chk->GetCheck());
}

TEST_F(NotificationsTest, SlidersReportMovesWhileDraggingAndTheValueOnRelease) {
    auto* slider = w_->find<SliderUI>("slider");
    const QPoint thumb = testing::windowPoint(*slider, slider->GetThumbRect().center());
    const QPoint farther = thumb + QPoint(60, 0);
    // Two moves with the button down, to 30 and then 60 pixels, give two movevaluechanged; the
    // release gives a single valuechanged carrying the final value. The move before the press only
    // brings the pointer to the thumb.
    const auto notes = after([&] {
        testing::moveTo(*w_, thumb);
        testing::press(*w_, thumb);
        testing::moveTo(*w_, thumb + QPoint(30, 0));
        testing::moveTo(*w_, farther);
        testing::release(*w_, farther);
    });
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0], (Recorded{"setfocus", "slider"}));
    EXPECT_EQ(notes[1].type, "movevaluechanged");
    EXPECT_EQ(notes[2].type, "movevaluechanged");
    EXPECT_EQ(notes[3].type, "valuechanged");
    EXPECT_EQ(notes[3].wParam, static_cast<WParam>(slider->GetValue()));
    EXPECT_GT(slider->GetValue(), 20);
    // A press and release on the thumb without moving changes nothing.
    const QPoint now = testing::windowPoint(*slider, slider->GetThumbRect().center());
    // The thumb's place was read again because the drag moved it; a click at the old point would
    // miss the thumb's centre and could change the value.
    EXPECT_EQ(after([&] { testing::click(*w_, now); }), std::vector<Recorded>{});
}

TEST_F(NotificationsTest, EditsReportTypingReturnAndFocus) {
    auto* edit = w_->find<EditUI>("edit");
    EXPECT_EQ(after([&] { click("edit"); }), (std::vector<Recorded>{{"setfocus", "edit"}}));
    // One textchanged for each character typed, so two for "ab".
    EXPECT_EQ(after([&] { testing::typeText(*w_, "ab"); }),
              (std::vector<Recorded>{{"textchanged", "edit"}, {"textchanged", "edit"}}));
    // Only the end is compared, so text the skin may have put in the edit does not matter.
    EXPECT_TRUE(edit->GetText().endsWith("ab"));
    EXPECT_EQ(after([&] { testing::key(*w_, Qt::Key_Return); }),
              (std::vector<Recorded>{{"return", "edit"}}));
    // Text set from code is not a user action and stays silent.
    EXPECT_EQ(after([&] { edit->SetText("set from code"); }), std::vector<Recorded>{});
    EXPECT_EQ(after([&] { click("btn_plain"); }),
              (std::vector<Recorded>{
                  {"killfocus", "edit"}, {"setfocus", "btn_plain"}, {"click", "btn_plain"}}));
}

TEST_F(NotificationsTest, CombosDropDownAndReportTheChosenItem) {
    auto* combo = w_->find<ComboUI>("combo");
    EXPECT_EQ(after([&] { click("combo"); }), (std::vector<Recorded>{{"setfocus", "combo"},
                                                                     {"click", "combo"},
                                                                     {"predropdown", "combo"},
                                                                     {"dropdown", "combo"}}));
    ASSERT_TRUE(combo->IsDropDownVisible());
    ControlUI* second = w_->find("co_1");
    ASSERT_TRUE(second->isVisible());
    // The drop-down is a window of its own.
    QWidget* drop = combo->GetDropBox();
    // The click goes to the drop-down's own window handle, in that window's coordinates, because
    // helpers given w_ address the main window. mapTo needs drop to be an ancestor of the item.
    // Pumping inside the lambda lets late notifications arrive before the notes are read.
    const auto notes = after([&] {
        const QPoint at = second->mapTo(drop, second->rect().center());
        QTest::mouseClick(drop->windowHandle(), Qt::LeftButton, {}, at);
        testing::pump();
    });
    // itemselect comes from the combo with the new index and then the previous one, -1 meaning
    // none; itemclick comes from the item itself.
    EXPECT_EQ(notes,
              (std::vector<Recorded>{{"itemselect", "combo", 1, -1}, {"itemclick", "co_1"}}));
    EXPECT_FALSE(combo->IsDropDownVisible());
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), "Second");
}

TEST_F(NotificationsTest, ListsSelectThenReportClicks) {
    auto* list = w_->find<ListUI>("list");
    EXPECT_EQ(after([&] { click("li_1"); }),
              (std::vector<Recorded>{
                  {"setfocus", "list"}, {"itemselect", "list", 1, -1}, {"itemclick", "li_1"}}));
    // A right click selects too, before it reports itemrclick. The numbers are new index 0 and
    // previous index 1, left by the click above.
    EXPECT_EQ(after([&] { click("li_0", Qt::RightButton); }),
              (std::vector<Recorded>{{"itemselect", "list", 0, 1}, {"itemrclick", "li_0"}}));
    EXPECT_EQ(list->GetCurSel(), 0);
    // A button inside a row is a button; a label inside a row is the row.
    EXPECT_EQ(after([&] { click("li_2_btn"); }),
              (std::vector<Recorded>{
                  {"killfocus", "list"}, {"setfocus", "li_2_btn"}, {"click", "li_2_btn"}}));
    // The previous index is still 0 here: clicking the button in row 2 took the focus from the
    // list but did not select the row.
    EXPECT_EQ(after([&] { click("li_2_label"); }),
              (std::vector<Recorded>{{"killfocus", "li_2_btn"},
                                     {"setfocus", "list"},
                                     {"itemselect", "list", 2, 0},
                                     {"itemclick", "li_2"}}));
}

TEST_F(NotificationsTest, TreesSelectExpandAndReportDoubleClicks) {
    auto* tree = w_->find<TreeViewUI>("tree");
    auto* groupA = w_->find<TreeNodeUI>("node_a");
    auto* leaf = w_->find<TreeNodeUI>("node_a1");
    // Indexes run through the tree as one flat list, so node_a1 follows its parent directly, and
    // node_b is expected at 3 below. Fatal, as the selection checks rest on this numbering.
    ASSERT_EQ(tree->GetItemIndex(leaf), 1); // children follow their parent
    EXPECT_EQ(leaf->GetTreeLevel(), 1);
    EXPECT_EQ(after([&] { click("node_b"); }),
              (std::vector<Recorded>{
                  {"setfocus", "tree"}, {"itemselect", "tree", 3, -1}, {"itemclick", "node_b"}}));
    EXPECT_EQ(after([&] { click("node_a1", Qt::RightButton); }),
              (std::vector<Recorded>{{"itemselect", "tree", 1, 3}, {"itemrclick", "node_a1"}}));
    const auto dbl = after([&] { testing::doubleClick(*w_, testing::windowPoint(*groupA)); });
    // Only the last notification of the double click is pinned down; this guards the call to
    // back(), which is undefined on an empty vector.
    ASSERT_FALSE(dbl.empty());
    EXPECT_EQ(dbl.back(), (Recorded{"treeitemdbclick", "node_a"}));
    // The folder button collapses the group: its children hide.
    testing::click(*w_, *groupA->GetFolderButton());
    EXPECT_FALSE(groupA->IsExpanded());
    EXPECT_FALSE(leaf->isVisible());
    groupA->SetExpanded(true);
    // Expanding from code is followed by a layout pass before the child is expected to show.
    w_->GetPaintManager().UpdateLayoutNow();
    EXPECT_TRUE(leaf->isVisible());
}

TEST_F(NotificationsTest, PalettesTabsAndScrollBarsReportChanges) {
    auto* palette = w_->find<ColorPaletteUI>("palette");
    const auto colour = after([&] {
        testing::click(*w_, testing::windowPoint(*palette, palette->PalletRect().center()));
    });
    // Fatal before indexing; of the two notes only the second, which carries the chosen colour, is
    // checked.
    ASSERT_EQ(colour.size(), 2u);
    EXPECT_EQ(colour[1].type, "colorchanged");
    EXPECT_EQ(colour[1].wParam, palette->GetSelectColor());

    auto* tabs = w_->find<TabLayoutUI>("tabs");
    // Selecting a page from code does notify here, with new index 0 and previous index 1, so the
    // skin starts on page 1.
    EXPECT_EQ(after([&] { tabs->SelectItem(0); }),
              (std::vector<Recorded>{{"tabselect", "tabs", 0, 1}}));
    EXPECT_TRUE(w_->find("page0")->isVisible());
    EXPECT_FALSE(w_->find("page1")->isVisible());

    auto* bar = w_->find<ScrollBarUI>("bar");
    const auto scrolled = after([&] {
        // Two pixels inside the right edge and halfway down: on a bar 100 wide and 16 high this is
        // the point (98, 8).
        testing::click(*w_,
                       testing::windowPoint(*bar, QPoint(bar->width() - 2, bar->height() / 2)));
    });
    ASSERT_EQ(scrolled.size(), 1u);
    EXPECT_EQ(scrolled[0].type, "scroll");
    EXPECT_EQ(scrolled[0].wParam, static_cast<WParam>(bar->GetScrollPos()));
}

TEST_F(NotificationsTest, HoverEntersAndLeaves) {
    // after() is no use here because it leaves hover out, so the notes are cleared and read
    // directly.
    w_->clearNotes();
    testing::moveTo(*w_, testing::windowPoint(*w_->find("btn_plain")));
    testing::moveTo(*w_, testing::windowPoint(*w_->find("title")));
    std::vector<Recorded> hover;
    for (const Recorded& r : w_->notes(true)) {
        // Other controls under the pointer's path may send hover notifications too; only those of
        // the button count.
        if (r.sender == "btn_plain") {
            hover.push_back(r);
        }
    }
    EXPECT_EQ(hover,
              (std::vector<Recorded>{{"mouseenter", "btn_plain"}, {"mouseleave", "btn_plain"}}));
}

// A button that shows its hover and press state.
class ProbeButton final : public ButtonUI {
public:
    using ControlUI::IsHot;
    using ControlUI::IsPushed;
};

// A press that hides the button's container (a page that opens something in its place):
// shown again, the button is neither hot nor pressed.
TEST(ButtonStates, AButtonHiddenWhilePressedComesBackInItsNormalState) {
    testing::AppGuard guard;
    Toolkit toolkit;
    glide::testing::TempDir dir;
    auto w = std::make_unique<testing::TestWindow>(toolkit, QStringLiteral("skin.xml"));
    // The skin must be written and the resource path set before Create; the window has only been
    // given the file's name so far.
    dir.write("skin.xml", R"(<Window size="200,100"><VerticalLayout>
        <VerticalLayout name="box" height="40"><Probe name="p" height="30"/></VerticalLayout>
        <Control/></VerticalLayout></Window>)");
    toolkit.SetResourcePath(QString::fromStdString(dir.path().string()));
    // Set before Create, since the skin's Probe element needs it while the controls are being
    // built; this is why the test does not use the fixture, whose window is already created. Null
    // is returned for other names.
    w->createControl = [](const QString& name) -> ControlUI* {
        return name == "Probe" ? new ProbeButton() : nullptr;
    };
    ASSERT_TRUE(w->Create(nullptr, "t"));
    w->ShowWindow();
    testing::pump();
    auto* probe = w->find<ProbeButton>("p");
    ASSERT_NE(probe, nullptr);
    const QPoint at = testing::windowPoint(*probe);
    testing::moveTo(*w, at);
    testing::press(*w, at);
    // Without this the final checks would prove nothing, as a button that was never pressed passes
    // them too.
    ASSERT_TRUE(probe->IsPushed());
    w->find("box")->SetVisible(false);
    testing::pump();
    // The release comes while the button is hidden, so it cannot be what ends the pressed state;
    // hiding has to do that.
    testing::release(*w, at);
    w->find("box")->SetVisible(true);
    testing::pump();
    EXPECT_FALSE(probe->IsPushed());
    // The pointer was not moved away, so it is still at the point where the button reappears;
    // being there is not enough to make it hot.
    EXPECT_FALSE(probe->IsHot());
}

} // namespace
} // namespace glide::toolkit
