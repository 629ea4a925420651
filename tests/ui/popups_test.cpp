// The message box (modal results, the no-device box, the quit flag, the information box),
// the close confirmation and the tooltip window, driven through their controls offscreen.
#include "device/window_messages.h"
#include "popup_fixture.h"
#include "toolkit/label.h"
#include "toolkit/option.h"
#include "ui/popups/popups.h"

#include <functional>

#include <QTest>
#include <QTimer>

namespace glide::ui {
namespace {

namespace msg = device::msg;
using testing::PopupTest;
using testing::Sent;
using toolkit::testing::click;
using toolkit::testing::pump;

// Opens each popup over the fixture's recording owner, clicks controls found by name and compares
// the outcome: the modal result, the window's state, or the messages collected in sent_. Message
// boxes are created with new and delete themselves once closed, so those tests watch them through
// a weak lifetime handle. The close confirmation is owned by its fixture and can still be
// questioned after it has closed. Events are pumped before a check wherever deletion or a posted
// message may still be pending.
constexpr auto kUnset = static_cast<toolkit::WParam>(-1);

// The open message box titled "msgwnd", or nullptr.
CMsgWnd* openBox(toolkit::Toolkit& toolkit) {
    // The result is also nullptr if the window found is not a CMsgWnd.
    return dynamic_cast<CMsgWnd*>(toolkit.FindWindow(QStringLiteral("MsgWnd"), "msgwnd"));
}

class MessageBoxTest : public PopupTest {
protected:
    // Runs ShowMessageBox; `inside` runs once the modal box is on screen.
    int runModal(int mode, const QString& ok, const QString& cancel,
                 const std::function<void(CMsgWnd&)>& inside) {
        // Queued before ShowMessageBox, which blocks until the box closes; the timer then fires
        // inside the modal event loop. The callback has to close the box, or runModal does not
        // return.
        QTimer::singleShot(0, [&] {
            CMsgWnd* box = openBox(*toolkit_);
            ASSERT_NE(box, nullptr);
            static_cast<void>(QTest::qWaitForWindowExposed(box->GetWidget()));
            inside(*box);
        });
        return ShowMessageBox(owner_.get(), "Title", "Body text", mode, ok, cancel);
    }
};

TEST_F(MessageBoxTest, ModalResultsFollowTheButtonThatClosedIt) {
    struct Case {
        int mode;
        const char* button;
        int result;
    };
    // Only the confirm button gives 1; cancel and the title's close button both give 0. Mode 1 is
    // driven without a cancel button.
    const Case cases[] = {
        {0, "confirm_btn", 1}, {0, "cancel_btn", 0}, {0, "closebtn", 0},
        {1, "confirm_btn", 1}, {1, "closebtn", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in mode " + std::to_string(c.mode));
        const int result = runModal(c.mode, {}, {}, [&](CMsgWnd& box) {
            auto* button = find(box, c.button);
            ASSERT_NE(button, nullptr);
            click(box, *button);
        });
        EXPECT_EQ(result, c.result);
        pump();
        EXPECT_EQ(openBox(*toolkit_), nullptr) << "the box deletes itself";
    }
    EXPECT_TRUE(sent_.empty()) << "plain boxes never ask the owner to end the application";
}

TEST_F(MessageBoxTest, TextsAreSetAndEmptyTextsKeepTheSkins) {
    QString title;
    QString text;
    QString ok;
    QString cancel;
    // The texts are copied out while the box is open, since it no longer exists when runModal
    // returns. The empty third argument is the confirm caption, the fourth the cancel caption.
    runModal(0, {}, "Not now", [&](CMsgWnd& box) {
        title = find(box, "MessageTitle")->GetText();
        text = find(box, "MessageText")->GetText();
        ok = find(box, "confirm_btn")->GetText();
        cancel = find(box, "cancel_btn")->GetText();
        box.Close(0);
    });
    EXPECT_EQ(title, "Title");
    EXPECT_EQ(text, "Body text");
    EXPECT_EQ(ok, "OK") << "an empty caption keeps the skin's";
    EXPECT_EQ(cancel, "Not now");
}

TEST_F(PopupTest, NoDeviceBoxCloseButtonAsksTheOwnerAndConfirmEndsTheApplication) {
    // Nothing here deletes the box: it frees itself on closing. Mode 2 selects msg3.xml, which has
    // two text controls, and the variant decides which of them is used.
    auto* box = new CMsgWnd(*toolkit_, 2, MsgTextVariant::NoDevice);
    ASSERT_TRUE(box->Create(owner_.get(), "msgwnd", toolkit::WS_POPUP, toolkit::WS_EX_TOOLWINDOW));
    box->SetText("No mouse");
    showNow(*box);
    EXPECT_EQ(box->GetSkinFile(), "msg3.xml");
    EXPECT_TRUE(find(*box, "MessageTextNoDevice")->IsVisible());
    EXPECT_EQ(find(*box, "MessageTextNoDevice")->GetText(), "No mouse");
    EXPECT_FALSE(find(*box, "MessageTextWirelessUnconnect")->IsVisible());

    click(*box, *find(*box, "closebtn"));
    EXPECT_EQ(sent_, (std::vector<Sent>{{msg::WM_NoDeviceBoxClose, 0, 0}}));
    EXPECT_TRUE(box->IsWindow()) << "the owner closes the box, not the button";

    sent_.clear();
    // Taken before the click, because afterwards the raw pointer may dangle and only the weak
    // handle can tell whether the box is gone.
    const std::weak_ptr<void> alive = box->Lifetime();
    click(*box, *find(*box, "confirm_btn"));
    pump();
    EXPECT_TRUE(alive.expired());
    // The owner's WM_CLOSE runs the exit sequence, so that the configuration is saved.
    EXPECT_EQ(sent_, (std::vector<Sent>{{toolkit::WM_CLOSE, 0, 0}}));
    EXPECT_FALSE(toolkit_->IsQuitting()) << "no bare quit past the exit sequence";
}

TEST_F(PopupTest, WirelessHintShowsItsOwnTextAndConfirmOnlyClosesTheBox) {
    auto* box = new CMsgWnd(*toolkit_, 2, MsgTextVariant::WirelessHint);
    ASSERT_TRUE(box->Create(owner_.get(), "msgwnd", toolkit::WS_POPUP, toolkit::WS_EX_TOOLWINDOW));
    box->SetText("line 1\nline 2\nline 3\nline 4");
    box->SetText({}); // an empty text changes nothing
    showNow(*box);
    // The same skin as the no-device box with the roles of the two text controls swapped.
    EXPECT_FALSE(find(*box, "MessageTextNoDevice")->IsVisible());
    EXPECT_TRUE(find(*box, "MessageTextWirelessUnconnect")->IsVisible());
    EXPECT_EQ(find(*box, "MessageTextWirelessUnconnect")->GetText(),
              "line 1\nline 2\nline 3\nline 4");

    const std::weak_ptr<void> alive = box->Lifetime();
    click(*box, *find(*box, "confirm_btn"));
    pump();
    EXPECT_TRUE(alive.expired());
    // Unlike the no-device variant, confirming sends the owner no WM_CLOSE. The fixture records
    // WM_CLOSE and ids from WM_USER upwards, so other window messages don't show up here.
    EXPECT_TRUE(sent_.empty());
}

TEST_F(PopupTest, QuitFlagEndsTheApplicationOnceThroughTheOwner) {
    // The last argument is the quit flag; mode 0 is the plain two-button box, so the flag alone
    // causes the WM_CLOSE.
    auto* box = new CMsgWnd(*toolkit_, 0, MsgTextVariant::None, true);
    ASSERT_TRUE(box->Create(owner_.get(), "msgwnd", toolkit::WS_POPUP, toolkit::WS_EX_TOOLWINDOW));
    showNow(*box);
    click(*box, *find(*box, "confirm_btn"));
    pump();
    // Exactly one message is expected. The fixture marks WM_CLOSE as handled, so the owner stays
    // open and can own the second box below.
    EXPECT_EQ(sent_, (std::vector<Sent>{{toolkit::WM_CLOSE, 0, 0}}));

    sent_.clear();
    auto* other = new CMsgWnd(*toolkit_, 0, MsgTextVariant::None, true);
    ASSERT_TRUE(other->Create(owner_.get(), "msgwnd", toolkit::WS_POPUP));
    showNow(*other);
    click(*other, *find(*other, "cancel_btn"));
    pump();
    EXPECT_TRUE(sent_.empty()) << "cancel never ends the application";
}

TEST_F(PopupTest, InformationBoxIsNonModalWithOneButton) {
    CMsgWnd* box = ShowInfoBox(owner_.get(), "Error", "The file could not be read.", "OK");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsWindowVisible());
    EXPECT_EQ(box->GetSkinFile(), "msg2.xml");
    EXPECT_EQ(find(*box, "MessageTitle")->GetText(), "Error");
    EXPECT_EQ(find(*box, "MessageText")->GetText(), "The file could not be read.");
    // The single button is the skin's cancel button with the given caption; the confirm button is
    // hidden.
    EXPECT_EQ(find(*box, "cancel_btn")->GetText(), "OK");
    EXPECT_FALSE(find(*box, "confirm_btn")->IsVisible());

    static_cast<void>(QTest::qWaitForWindowExposed(box->GetWidget()));
    const std::weak_ptr<void> alive = box->Lifetime();
    click(*box, *find(*box, "cancel_btn"));
    pump();
    EXPECT_TRUE(alive.expired());
    EXPECT_TRUE(sent_.empty());
}

class CloseWndTest : public PopupTest {
protected:
    // Each call replaces wnd_ and destroys the popup opened before, so a reference from an earlier
    // call must not be used again.
    CCloseWnd& open(int closeOption, int remind) {
        wnd_ = std::make_unique<CCloseWnd>(*toolkit_, closeOption, remind);
        EXPECT_TRUE(
            wnd_->Create(owner_.get(), "CloseWnd", toolkit::WS_POPUP, toolkit::WS_EX_TOOLWINDOW));
        showNow(*wnd_);
        return *wnd_;
    }
    // The name must belong to an option control in the open popup, as the result of the lookup is
    // dereferenced unchecked.
    bool selected(const char* name) { return find<toolkit::OptionUI>(*wnd_, name)->IsSelected(); }

    std::unique_ptr<CCloseWnd> wnd_;
};

TEST_F(CloseWndTest, ShowsTheStoredChoice) {
    struct Case {
        int option;
        int remind;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{0, 0}, Case{1, 0}}) {
        SCOPED_TRACE(::testing::Message() << "option " << c.option << " remind " << c.remind);
        open(c.option, c.remind);
        // Option 1 selects Exit and 0 selects Minimize. The check box is the inverse of the
        // reminder value: remind 0 means "do not remind again" is ticked.
        EXPECT_EQ(selected("Exit"), c.option == 1);
        EXPECT_EQ(selected("Minimize"), c.option != 1);
        EXPECT_EQ(selected("NotRemindAgain"), c.remind == 0);
    }
}

TEST_F(CloseWndTest, OkReportsTheChoiceThenTheReminderThenTheAction) {
    // Starts from the opposite of what is clicked, so both reported values, 1 for Exit and 0 for
    // the reminder, must come from the clicks.
    CCloseWnd& w = open(0, 1);
    click(w, *find(w, "Exit"));
    EXPECT_TRUE(selected("Exit"));
    EXPECT_FALSE(selected("Minimize"));
    click(w, *find(w, "NotRemindAgain"));
    EXPECT_TRUE(selected("NotRemindAgain"));
    EXPECT_EQ(w.remind(), 0);
    click(w, *find(w, "OkButton"));
    // Querying the closed popup is valid because wnd_ still owns the object; closing ends only its
    // window.
    EXPECT_FALSE(w.IsWindow());
    // Sent while the popup handles the click; WM_CloseWndDone posted once it has closed.
    EXPECT_EQ(sent_, (std::vector<Sent>{{msg::WM_CloseConfig, 1, -1},
                                        {msg::WM_CloseConfig, kUnset, 0},
                                        {msg::WM_CloseAction, 0, 0},
                                        {msg::WM_CloseWndDone, 0, 0}}));
}

TEST_F(CloseWndTest, UncheckingAgainRemindsAndMinimizeChoosesTheTray) {
    CCloseWnd& w = open(1, 0);
    click(w, *find(w, "NotRemindAgain"));
    EXPECT_EQ(w.remind(), 1);
    click(w, *find(w, "Minimize"));
    EXPECT_EQ(w.closeOption(), 0);
    click(w, *find(w, "OkButton"));
    // Stops before the indexing below if too few messages arrived.
    ASSERT_GE(sent_.size(), 3U);
    EXPECT_EQ(sent_[0], (Sent{msg::WM_CloseConfig, 0, -1}));
    // Each WM_CloseConfig carries one setting and -1 in the other place: first option 0 with
    // lParam -1, then kUnset with reminder 1.
    EXPECT_EQ(sent_[1], (Sent{msg::WM_CloseConfig, kUnset, 1}));
}

TEST_F(CloseWndTest, CancelAndCloseWriteNothing) {
    for (const char* button : {"CancelButton", "btn_close"}) {
        SCOPED_TRACE(button);
        sent_.clear();
        CCloseWnd& w = open(0, 1);
        // Changes a setting first, so that there is something to discard when the popup is
        // dismissed.
        click(w, *find(w, "NotRemindAgain"));
        click(w, *find(w, button));
        // Lets the posted WM_CloseWndDone reach the owner before the list is compared.
        pump();
        EXPECT_FALSE(w.IsWindow());
        EXPECT_EQ(sent_, (std::vector<Sent>{{msg::WM_CloseWndDone, 0, 0}}));
    }
}

TEST_F(PopupTest, TooltipWindowHidesWhenTheCursorMovesOverIt) {
    CPopTipWnd tip(*toolkit_);
    ASSERT_TRUE(tip.Create(owner_.get(), "", toolkit::WS_POPUP | toolkit::WS_VISIBLE,
                           toolkit::WS_EX_TOOLWINDOW, QRect(0, 0, 260, 64)));
    showNow(tip);
    // Proves the window was showing, so that its being hidden below is the effect of the cursor
    // move.
    ASSERT_TRUE(tip.IsWindowVisible());
    toolkit::testing::moveTo(tip, QPoint(20, 20));
    EXPECT_FALSE(tip.IsWindowVisible());
}

} // namespace
} // namespace glide::ui
