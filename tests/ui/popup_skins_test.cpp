// The popup skins of both skin folders: they build without a warning, hold every control the
// popups look for, and every picture they name is shipped in that skin.
#include "popup_fixture.h"
#include "ui/popups/popups.h"

#include <filesystem>

#include <QRegularExpression>

namespace glide::ui {
namespace {

namespace fs = std::filesystem;

// Builds every popup skin named in one table and checks the pictures those skins refer to. The
// test parameter is the name of a skin folder, which sets the toolkit's resource path and the
// folders searched for pictures. One test creates a real window per table row and looks up the
// listed controls. The other reads the same skin files as plain text and needs no window of its
// own, so it can find picture names that building a window might not report.
struct SkinCase {
    const char* file;
    std::vector<const char*> controls;
};

const std::vector<SkinCase>& skinCases() {
    // An empty control list, as for poptip.xml, still has its skin built and its warnings checked.
    static const std::vector<SkinCase> cases = {
        {"msg.xml", {"MessageTitle", "MessageText", "confirm_btn", "closebtn"}},
        {"msg2.xml", {"MessageTitle", "MessageText", "confirm_btn", "cancel_btn", "closebtn"}},
        {"msg3.xml",
         {"MessageTitle", "MessageTextNoDevice", "MessageTextWirelessUnconnect", "confirm_btn",
          "closebtn"}},
        {"ClosePop.xml",
         {"Minimize", "Exit", "NotRemindAgain", "OkButton", "CancelButton", "btn_close"}},
        {"poppush.xml",
         {"animlayout", "dpilevel", "dpivalue", "dev_name", "slider_dpi", "DPIText", "curmode",
          "btn_close"}},
        {"poptip.xml", {}},
    };
    return cases;
}

// A window of any skin file, for building it as the popups do.
class SkinWindow final : public toolkit::WindowImplBase {
public:
    SkinWindow(toolkit::Toolkit& toolkit, QString file)
        : WindowImplBase(toolkit), file_(std::move(file)) {}
    [[nodiscard]] QString GetWindowClassName() const override { return "SkinWnd"; }
    [[nodiscard]] QString GetSkinFile() const override { return file_; }

private:
    QString file_;
};

class PopupSkinsTest : public testing::PopupTest,
                       public ::testing::WithParamInterface<const char*> {
protected:
    // GetParam() is static and googletest sets the parameter before it constructs the test, so it
    // can already be handed to the base constructor here.
    PopupSkinsTest() : PopupTest(GetParam()) {}
};

TEST_P(PopupSkinsTest, BuildCleanlyWithTheControlsTheCodeNeeds) {
    for (const SkinCase& c : skinCases()) {
        SCOPED_TRACE(c.file);
        SkinWindow w(*toolkit_, c.file);
        // A failed build ends the test, because lookups in a window without its skin would only
        // add misleading failures.
        ASSERT_TRUE(w.Create(owner_.get(), "skin")) << w.GetSkinError().toStdString();
        EXPECT_TRUE(w.GetSkinWarnings().isEmpty()) << w.GetSkinWarnings().join('\n').toStdString();
        for (const char* name : c.controls) {
            EXPECT_NE(find(w, name), nullptr) << name;
        }
    }
}

TEST_P(PopupSkinsTest, EveryPictureTheyNameIsShipped) {
    const fs::path shipped = glide::testing::shippedRoot() / GetParam();
    if (!fs::exists(shipped / "Pop")) {
        GTEST_SKIP() << "the shipped pictures are not built: " << shipped;
    }
    const fs::path source = glide::testing::sourceResDir().parent_path() / GetParam();
    // file='...' inside image descriptions, and plain picture names of image attributes.
    static const QRegularExpression quoted(QStringLiteral("file='([^']+)'"));
    // Excluding the equals sign and the single quote keeps image descriptions out:
    // image="file='a.png'" is left to the other pattern. The left side is open, so
    // normalimage="a.png" matches too.
    static const QRegularExpression plain(QStringLiteral("image=\"([^\"'=]+\\.png)\""));
    // pop_common.xml is not in the table, so it is added by hand to have its pictures checked as
    // well.
    std::vector<std::string> files{"pop_common.xml"};
    for (const SkinCase& c : skinCases()) {
        files.emplace_back(c.file);
    }
    int pictures = 0;
    for (const std::string& file : files) {
        const QString xml = QString::fromStdString(glide::testing::readFile(source / file));
        // An empty text would yield no matches and let the file pass unchecked.
        ASSERT_FALSE(xml.isEmpty()) << file;
        for (const auto* re : {&quoted, &plain}) {
            for (auto it = re->globalMatch(xml); it.hasNext();) {
                const std::string picture = it.next().captured(1).toStdString();
                ++pictures;
                EXPECT_TRUE(fs::exists(shipped / picture)) << file << " names " << picture;
            }
        }
    }
    // Guards against patterns that no longer match anything, which would leave the loop with
    // nothing to fail on.
    EXPECT_GT(pictures, 10);
}

INSTANTIATE_TEST_SUITE_P(BothSkins, PopupSkinsTest, ::testing::Values("res", "res_black"));

} // namespace
} // namespace glide::ui
