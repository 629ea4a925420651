// The shown model's pictures in the main window on the in-process virtual mouse: each model's
// position files of the active skin place its own pictures and button marks on the pages, and
// a file that is missing or cannot be read raises one "Json Warn" box while the other files
// still apply.
#include "app/mouse_page_set.h"
#include "app_rig.h"
#include "settings/ini_file.h"
#include "toolkit/button.h"
#include "ui/popups/popups.h"
#include "ui/position_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

#include <QTimer>

namespace glide::app::testing {
namespace {

// Builds the text a control's background image is expected to hold: "R210" with "keytop" gives
// file='MouseDock/R210/Position/keytop_normal.png'. The path names no skin folder, so one expected
// text serves both skins.
QString picture(const char* model, const char* use) {
    return QStringLiteral("file='MouseDock/%1/Position/%2_normal.png'").arg(model, use);
}

// The skin is named in two places, MouseA's ini file and the toolkit's resource path, and both
// must be set before rig.start(). Only MouseA's ini is written, whichever model the test opens on
// the pages afterwards.
void startInSkin(AppRig& rig, const char* skin) {
    settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                             "Config", "ResPath", skin);
    rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
    rig.start();
}

// Three models in two skins make six runs. Each builds its own AppRig, so no picture or mark left
// by one model can satisfy the checks of the next.
TEST(ModelPictures, EachModelShowsItsOwnPicturesAndMarksInBothSkins) {
    for (const char* folder : {"MouseA", "R210", "R260"}) {
        for (const char* skin : {"res", "res_black"}) {
            SCOPED_TRACE(std::string(folder) + " in " + skin);
            AppRig rig;
            startInSkin(rig, skin);
            // The model's page opened on the pages as the window opens a device's.
            auto* pages = dynamic_cast<MousePageSet*>(&rig.window().pages());
            ASSERT_NE(pages, nullptr);
            catalogue::FindDev& devices = rig.app().devices();
            std::size_t index = 0;
            // The bound is tested before record(index) is read. When no record has this folder,
            // index ends equal to size() and the assertion below stops the test before that index
            // is used.
            while (index < devices.size() && devices.record(index).entry.devFolder != folder) {
                ++index;
            }
            ASSERT_LT(index, devices.size());
            pages->openDevice(rig.app().documents(devices.record(index)),
                              QStringLiteral("./res/MouseDock/") + QLatin1String(folder),
                              QLatin1String(folder));
            rig.settle();
            // Both sides are turned into std::string, so a failure prints readable paths.
            EXPECT_EQ(rig.find("mouse_click")->GetBkImage().toStdString(),
                      picture(folder, "keytop").toStdString());
            EXPECT_EQ(rig.find("mouse_click_back")->GetBkImage().toStdString(),
                      picture(folder, "keyside").toStdString());
            EXPECT_EQ(rig.find("MouseAdv_Picture")->GetBkImage().toStdString(),
                      picture(folder, "advside").toStdString());
            EXPECT_EQ(rig.find("MouseLed_Picture")->GetBkImage().toStdString(),
                      picture(folder, "lightside").toStdString());
            // This control is a button, so its picture is its normal image and not a background.
            // The expected text also carries a source rectangle, which picture() does not produce.
            EXPECT_EQ(rig.find<toolkit::ButtonUI>("mouse_main")->GetNormalImage().toStdString(),
                      "file='MouseDock/" + std::string(folder) +
                          "/Position/top_normal.png' source='0,0,200,320'");
            // Every mark is placed, shown and inside its picture.
            for (const int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17}) {
                const std::string name = "btn_MouseKey_Mark" + std::to_string(n);
                auto* mark = rig.find<toolkit::ButtonUI>(name.c_str());
                ASSERT_NE(mark, nullptr) << name;
                EXPECT_TRUE(mark->IsVisible()) << name;
                // The mark's place is relative to its parent, so the frame it is held against
                // below starts at (0, 0).
                const QRect pos = mark->GetFloatPos();
                EXPECT_FALSE(pos.isEmpty()) << name;
                const toolkit::ControlUI* frame = mark->GetParent();
                // A mark that sticks out by a single pixel fails: in a frame 200 wide, one at x
                // 190 with width 20 would end at column 209, past the last column, 199.
                EXPECT_TRUE(
                    QRect(0, 0, frame->GetFixedWidth(), frame->GetFixedHeight()).contains(pos))
                    << name;
                EXPECT_TRUE(mark->GetHotImage().contains(u"_over.png")) << name;
            }
            // The key controls: the names of the five files, file after file as they are read.
            std::vector<QString> names;
            // Both the order of the files and the order of the entries in each one count, because
            // the vectors are compared element by element below.
            for (const char* name : ui::kPositionFiles) {
                const nlohmann::json doc = nlohmann::json::parse(
                    glide::testing::readFile(rig.folder() / skin / "MouseDock" / folder / name));
                for (const nlohmann::json& entry : doc.at("Controlinfo")) {
                    names.push_back(
                        QString::fromStdString(entry.at("ctrlname").get<std::string>()));
                }
            }
            EXPECT_EQ(names.size(), 12U); // the 11 marks and the overview's mouse
            EXPECT_EQ(pages->keyControls(), names);
        }
    }
}

// Answers every message box that shows while `run` runs, and returns their texts.
std::vector<QString> answerBoxes(AppRig& rig, const std::function<void()>& run) {
    std::vector<QString> texts;
    // A box can be found again by later ticks until it is gone, so those already answered are
    // remembered and counted once. The pointers here are only compared, not followed.
    std::set<toolkit::WindowWnd*> seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // One lookup yields one window at most; several boxes are answered over successive ticks,
        // 5 ms apart.
        auto* box = dynamic_cast<ui::CMsgWnd*>(
            rig.toolkit().FindWindow(QStringLiteral("MsgWnd"), QStringLiteral("msgwnd")));
        if (box == nullptr || seen.count(box) != 0 || !box->IsWindowVisible()) {
            return;
        }
        seen.insert(box);
        // The text has to be read before Close ends the box.
        texts.push_back(box->GetPaintManager().FindControl("MessageText")->GetText());
        box->Close(1);
    });
    // Polling starts before `run`, which may not return until a box is answered; the ticks then
    // come from the event loop that runs inside it.
    poll.start();
    run();
    // The timer still ticks here, so a box that shows only after `run` has returned is answered
    // and counted too.
    rig.settle();
    return texts;
}

TEST(ModelPictures, AMissingOrUnreadableFileRaisesOneBoxAndTheOthersStillApply) {
    const std::string file = "res/MouseDock/MouseA/Position/mouseadv.json";
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "unreadable");
        // The unreadable case swaps in JSON that breaks off after "containname", so the file
        // exists but does not parse. The missing case starts from the default files and deletes
        // this one.
        AppRig rig(missing ? RigOptions()
                           : RigOptions().withFile(file, "{\"Containerinfo\": {\"containname\": "));
        if (missing) {
            // Removal comes after the rig has made its folder and before start(), so the window
            // meets the gap on its first load.
            ASSERT_TRUE(std::filesystem::remove(rig.folder() / file));
        }
        // The whole start runs under answerBoxes, since the box is expected while the window comes
        // up.
        const std::vector<QString> boxes = answerBoxes(rig, [&] { rig.start(); });
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0],
                  "A layout file of this mouse cannot be read. The pages show what they can.");
        // Only the picture placed by the broken file stays empty; the pictures, stage and mark
        // checked below come out as usual.
        EXPECT_EQ(rig.find("MouseAdv_Picture")->GetBkImage(), "");
        EXPECT_EQ(rig.find("mouse_click")->GetBkImage(), picture("MouseA", "keytop"));
        EXPECT_EQ(rig.find("mouse_click_back")->GetBkImage(), picture("MouseA", "keyside"));
        EXPECT_EQ(rig.find("MouseLed_Picture")->GetBkImage(), picture("MouseA", "lightside"));
        EXPECT_EQ(rig.find("mouse_stage")->GetBkImage(),
                  "file='Home/stage.png' dest='8,38,264,294'");
        EXPECT_TRUE(rig.find("btn_MouseKey_Mark1")->IsVisible());
    }
}

} // namespace
} // namespace glide::app::testing
