// Attribute overrides of a mouse picture: what each kind of record sets on its control, the
// entries that change less (no visibility, no rectangle, no picture), entries and pictures
// that are refused, and the five files of a model read in order with one of them missing.
#include "../toolkit/toolkit_test_support.h"
#include "support/temp_dir.h"
#include "toolkit/label.h"
#include "toolkit/option.h"
#include "toolkit/toolkit.h"
#include "ui/position_attributes.h"
#include "ui/position_files.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace glide::ui {
namespace {

using glide::testing::TempDir;
using nlohmann::json;

// A picture container with one control of every kind, each placed by the skin at 0,0,5,5.
constexpr const char* kSkin = R"(<Window size="400,400">
  <VerticalLayout>
    <Container name="pic" width="200" height="300">
      <Option name="opt" float="true" pos="0,0,5,5"/>
      <Button name="btn" float="true" pos="0,0,5,5"/>
      <Combo name="cmb" float="true" pos="0,0,5,5"/>
      <Label name="lab" float="true" pos="0,0,5,5"/>
      <Slider name="sld" float="true" pos="0,0,5,5"/>
      <VerticalLayoutEx name="ver" float="true" pos="0,0,5,5">
        <Option name="switch" float="true" pos="0,0,1,1"/>
        <Label name="value" float="true" pos="0,0,1,1"/>
        <Label name="color" float="true" pos="0,0,1,1"/>
      </VerticalLayoutEx>
      <Option name="hidden" float="true" pos="0,0,5,5" visible="false"/>
    </Container>
  </VerticalLayout></Window>)";

// Gives each test a fresh window built from the skin above, so overrides applied by one test can't
// leak into another. The window is declared after the toolkit and the temporary folder and is
// therefore destroyed before them.
class PositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = toolkit::testing::makeWindow(toolkit_, dir_, kSkin, false);
        ASSERT_NE(window_, nullptr);
    }
    toolkit::PaintManagerUI& pm() { return window_->GetPaintManager(); }
    template <class T = toolkit::ControlUI> T* find(const char* name) {
        // Yields nullptr for a control of another type as well as for an unknown name, so T has to
        // fit the skin's element.
        return window_->find<T>(QLatin1String(name));
    }
    // Reads and applies a container of the three pictures "n.png", "o.png", "d.png" (or the
    // given normal picture) with these control entries.
    bool apply(const json& controls, const std::string& normal = "n.png") {
        const json doc = {{"Containerinfo",
                           {{"containname", "pic"},
                            {"width", 200},
                            {"height", 300},
                            {"bkimage", "file='bk.png'"},
                            {"normalimage", normal},
                            {"overimage", "o.png"},
                            {"downimage", "d.png"}}},
                          {"Controlinfo", controls}};
        // Reading and applying are separate steps: the first turns JSON into attributes without
        // touching a control, the second looks up the container and its controls in the window.
        // The result is false when the container isn't found.
        return applyContainer(readContainer(doc), pm());
    }

    toolkit::testing::AppGuard guard_;
    toolkit::Toolkit toolkit_;
    TempDir dir_;
    std::unique_ptr<toolkit::testing::TestWindow> window_;
};

// Builds the expected image description. The source rectangle is left, top, right, bottom, while
// an entry's "pos" is x, y, width, height: {10, 20, 30, 40} becomes "10,20,40,60", since 10 + 30 =
// 40 and 20 + 40 = 60.
QString cut(const char* file, const char* rect) {
    return QStringLiteral("file='%1' source='%2'").arg(QLatin1String(file), QLatin1String(rect));
}

TEST_F(PositionTest, EachKindTakesItsRectangleAndItsImagesFromTheThreePictures) {
    json controls = json::array();
    for (const char* type : {"option", "button", "combo", "label", "slider", "optver"}) {
        const std::string name = std::string(type) == "option"   ? "opt"
                                 : std::string(type) == "button" ? "btn"
                                 : std::string(type) == "combo"  ? "cmb"
                                 : std::string(type) == "label"  ? "lab"
                                 : std::string(type) == "slider" ? "sld"
                                                                 : "ver";
        // Every kind gets the same rectangle, so the differences checked below come from the type
        // alone.
        controls.push_back({{"type", type}, {"ctrlname", name}, {"pos", {10, 20, 30, 40}}});
    }
    ASSERT_TRUE(apply(controls));
    EXPECT_EQ(find("pic")->GetBkImage(), "file='bk.png'");
    const QString n = cut("n.png", "10,20,40,60");
    const QString o = cut("o.png", "10,20,40,60");
    const QString d = cut("d.png", "10,20,40,60");
    for (const char* name : {"opt", "btn", "cmb", "lab", "sld", "ver"}) {
        EXPECT_EQ(find(name)->GetFloatPos(), QRect(10, 20, 30, 40)) << name;
    }
    // These four share the button images: normal, hot and pushed are cut from the normal, over and
    // down pictures at the same rectangle.
    for (const char* name : {"opt", "btn", "cmb", "ver"}) {
        const auto* b = find<toolkit::ButtonUI>(name);
        EXPECT_EQ(b->GetNormalImage(), n) << name;
        EXPECT_EQ(b->GetHotImage(), o) << name;
        EXPECT_EQ(b->GetPushedImage(), d) << name;
    }
    // Options also take a selected image, which is the same cut of the down picture as their
    // pushed one.
    EXPECT_EQ(find<toolkit::OptionUI>("opt")->GetSelectedImage(), d);
    EXPECT_EQ(find<toolkit::OptionUI>("ver")->GetSelectedImage(), d);
    // A label has one state, so it takes just the normal picture, as its background. The slider is
    // moved but gets no background at all.
    EXPECT_EQ(find("lab")->GetBkImage(), n);
    EXPECT_EQ(find("sld")->GetBkImage(), "");

    // The vertical option's parts sit at their fixed places, the switch cut from its own.
    EXPECT_EQ(find("switch")->GetFloatPos(), QRect(34, 9, 33, 6));
    // The cut does not depend on the entry's "pos". It has the size of the switch itself: 255 -
    // 222 = 33 wide and 53 - 47 = 6 high.
    EXPECT_EQ(find<toolkit::OptionUI>("switch")->GetNormalImage(), cut("n.png", "222,47,255,53"));
    EXPECT_EQ(find<toolkit::OptionUI>("switch")->GetSelectedImage(),
              cut("d.png", "222,47,255,53"));
    EXPECT_EQ(find("value")->GetFloatPos(), QRect(0, 40, 40, 30));
    EXPECT_EQ(find("color")->GetFloatPos(), QRect(0, 80, 40, 10));
}

TEST_F(PositionTest, AnUnlistedTypeIsAnOption) {
    auto* option = find<toolkit::OptionUI>("opt");
    // An unknown word, a value that isn't text, and a null that stands for leaving the member out.
    for (const json& type : {json("dial"), json(7), json()}) {
        // Cleared each round, or the image set by the previous type would satisfy the check. The
        // selected image is what tells an option from a plain button here.
        option->SetSelectedImage({});
        json entry = {{"ctrlname", "opt"}, {"pos", {1, 2, 3, 4}}};
        if (!type.is_null()) {
            entry["type"] = type;
        }
        ASSERT_TRUE(apply(json::array({entry})));
        EXPECT_EQ(option->GetPushedImage(), cut("d.png", "1,2,4,6")) << type.dump();
        EXPECT_EQ(option->GetSelectedImage(), cut("d.png", "1,2,4,6")) << type.dump();
    }
}

TEST_F(PositionTest, VisibilityChangesOnlyWhenGivenAndWithAPicture) {
    // No "visible": the skin's visibility stays, both ways.
    ASSERT_TRUE(apply(json::array({{{"ctrlname", "hidden"}, {"pos", {0, 0, 9, 9}}},
                                   {{"ctrlname", "opt"}, {"pos", {0, 0, 9, 9}}}})));
    // One control starts hidden and the other visible, so a default of either value would be
    // noticed.
    EXPECT_FALSE(find("hidden")->IsVisible());
    EXPECT_TRUE(find("opt")->IsVisible());

    // Given, with a picture: applied, also without a rectangle.
    ASSERT_TRUE(apply(json::array({{{"ctrlname", "hidden"}, {"visible", "true"}},
                                   {{"ctrlname", "opt"}, {"visible", "false"}}})));
    // Both states are flipped from what the skin set, by entries that have no "pos". The value is
    // the text "true" or "false", not a JSON boolean.
    EXPECT_TRUE(find("hidden")->IsVisible());
    EXPECT_FALSE(find("opt")->IsVisible());

    // Sliders and vertical options keep theirs.
    ASSERT_TRUE(apply(json::array({{{"type", "slider"}, {"ctrlname", "sld"}, {"visible", "false"}},
                                   {{"type", "optver"}, {"ctrlname", "ver"}, {"visible", "false"}}})));
    // Both entries ask for "false", so still being visible means the member was ignored for these
    // two types.
    EXPECT_TRUE(find("sld")->IsVisible());
    EXPECT_TRUE(find("ver")->IsVisible());
}

// An empty normal picture switches off images and visibility for options, buttons and labels,
// while their rectangles still apply.
TEST_F(PositionTest, WithoutANormalPictureOnlyPositionsChange) {
    ASSERT_TRUE(apply(json::array({{{"type", "option"}, {"ctrlname", "opt"}, {"visible", "false"},
                                    {"pos", {10, 20, 30, 40}}},
                                   {{"type", "button"}, {"ctrlname", "btn"}, {"visible", "false"},
                                    {"pos", {10, 20, 30, 40}}},
                                   {{"type", "label"}, {"ctrlname", "lab"}, {"visible", "false"},
                                    {"pos", {10, 20, 30, 40}}},
                                   {{"type", "optver"}, {"ctrlname", "ver"}, {"pos", {10, 20, 30, 40}}}}),
                      ""));
    for (const char* name : {"opt", "btn", "lab"}) {
        EXPECT_EQ(find(name)->GetFloatPos(), QRect(10, 20, 30, 40)) << name;
        // The entries asked for "false", which has no effect without a normal picture.
        EXPECT_TRUE(find(name)->IsVisible()) << name;
    }
    EXPECT_EQ(find<toolkit::ButtonUI>("opt")->GetNormalImage(), "");
    // The over picture is still "o.png" here, yet the hot image stays empty: the normal picture's
    // name decides for all of a button's images.
    EXPECT_EQ(find<toolkit::ButtonUI>("btn")->GetHotImage(), "");
    EXPECT_EQ(find("lab")->GetBkImage(), "");
    // The vertical option takes its images even from an empty picture name.
    EXPECT_EQ(find<toolkit::OptionUI>("ver")->GetSelectedImage(), cut("d.png", "10,20,40,60"));
}

TEST_F(PositionTest, BadEntriesKeepWhatTheyReadAndChangeNothingElse) {
    // Remembered before any entry is applied, as the position that all the bad entries must leave
    // in place.
    const QRect skinPos = find("opt")->GetFloatPos();
    struct Case {
        const char* what;
        json entry;
        bool hidden; // the entry's "visible" was read before the bad member
    };
    // In the rows with a bad "pos", "visible" is already read and still hides the control. In the
    // last row "visible" itself is the bad member, so reading stops there, the control stays
    // visible and its valid "pos" is not used either.
    const Case cases[] = {
        {"negative width", {{"ctrlname", "opt"}, {"visible", "false"}, {"pos", {1, 2, -3, 4}}}, true},
        {"negative height", {{"ctrlname", "opt"}, {"visible", "false"}, {"pos", {1, 2, 3, -1}}}, true},
        {"pos not an array", {{"ctrlname", "opt"}, {"visible", "false"}, {"pos", "1,2,3,4"}}, true},
        {"pos of three", {{"ctrlname", "opt"}, {"visible", "false"}, {"pos", {1, 2, 3}}}, true},
        {"pos of text", {{"ctrlname", "opt"}, {"visible", "false"}, {"pos", {1, "2", 3, 4}}}, true},
        {"pos out of range", {{"ctrlname", "opt"}, {"visible", "false"}, {"pos", {1, 2, 3, 1e12}}}, true},
        {"visible not a text", {{"ctrlname", "opt"}, {"visible", false}, {"pos", {1, 2, 3, 4}}}, false},
    };
    for (const Case& c : cases) {
        // All cases share one window, so the visibility and the image left by the previous case
        // are reset first.
        find("opt")->SetVisible(true);
        find<toolkit::ButtonUI>("opt")->SetNormalImage({});
        std::vector<std::string> problems;
        const ContainerAttributes read =
            readContainer({{"Containerinfo", {{"containname", "pic"}, {"normalimage", "n.png"}}},
                           {"Controlinfo", json::array({c.entry})}},
                          &problems);
        // A bad entry is kept with what was read up to the fault, rather than dropped from the
        // list.
        ASSERT_EQ(read.controls.size(), 1U) << c.what;
        EXPECT_EQ(read.controls[0]->ControlName(), "opt") << c.what;
        // A rectangle is taken whole or not at all: {1, 2, -3, 4} does not leave its first two
        // numbers behind.
        EXPECT_FALSE(read.controls[0]->Rect().has_value()) << c.what;
        ASSERT_TRUE(applyContainer(read, pm()));
        EXPECT_EQ(find("opt")->GetFloatPos(), skinPos) << c.what;
        // The container does name a normal picture, but without a rectangle there is nothing to
        // cut from it, so no image is set.
        EXPECT_EQ(find<toolkit::ButtonUI>("opt")->GetNormalImage(), "") << c.what;
        EXPECT_EQ(find("opt")->IsVisible(), !c.hidden) << c.what;
    }
}

TEST_F(PositionTest, APictureNameWithAQuoteIsRefused) {
    std::vector<std::string> problems;
    // Picture names are placed between single quotes in an image description. A quote in the name
    // would end the file part early, and the rest of this one would be taken as a source rectangle
    // of its own.
    const ContainerAttributes read = readContainer(
        {{"Containerinfo",
          {{"containname", "pic"}, {"normalimage", "n.png' source='0,0,1,1"}, {"overimage", "o.png"}}},
         {"Controlinfo", json::array({{{"ctrlname", "opt"}, {"pos", {1, 2, 3, 4}}}})}},
        &problems);
    // The refused name is read as empty and reported once; the other picture of the container is
    // kept.
    EXPECT_EQ(read.pictures.normal, "");
    EXPECT_EQ(read.pictures.over, "o.png");
    ASSERT_EQ(problems.size(), 1U);
    ASSERT_TRUE(applyContainer(read, pm()));
    EXPECT_EQ(find("opt")->GetFloatPos(), QRect(1, 2, 3, 4)); // the position still applies
    // With the name gone the entry behaves as if no normal picture had been given: it moves the
    // control and sets no image.
    EXPECT_EQ(find<toolkit::ButtonUI>("opt")->GetNormalImage(), "");
}

TEST_F(PositionTest, MissingControlsAndContainersAreSkipped) {
    // The unknown control comes first, to show that it neither stops the entries after it nor
    // makes the call fail.
    EXPECT_TRUE(apply(json::array({{{"ctrlname", "nowhere"}, {"pos", {1, 2, 3, 4}}},
                                   {{"ctrlname", "opt"}, {"pos", {1, 2, 3, 4}}}})));
    EXPECT_EQ(find("opt")->GetFloatPos(), QRect(1, 2, 3, 4));

    const ContainerAttributes elsewhere =
        readContainer({{"Containerinfo", {{"containname", "nowhere"}}},
                       {"Controlinfo", {{"x", {{"ctrlname", "btn"}, {"pos", {1, 2, 3, 4}}}}}}});
    // The key "x" plays no part: the control's name comes from the entry's "ctrlname".
    ASSERT_EQ(elsewhere.ControlNames(), std::vector<QString>{"btn"}); // an object of entries
    // The button exists in the window, but its entry belongs to a container that doesn't, so
    // nothing is applied and it keeps the skin's 0,0,5,5.
    EXPECT_FALSE(applyContainer(elsewhere, pm()));
    EXPECT_EQ(find("btn")->GetFloatPos(), QRect(0, 0, 5, 5));
}

// The five files of a model: one missing and one broken give a warning each, in the order
// of the files, and the other three still apply.
TEST_F(PositionTest, TheFiveFilesInOrderWithOneMissingAndOneBroken) {
    // Makes a valid file that moves one control to a given x. Each file uses its own control and
    // number, so the final positions show which files took effect.
    const auto file = [](const char* control, int x) {
        return json({{"Containerinfo", {{"containname", "pic"}, {"normalimage", "n.png"}}},
                     {"Controlinfo", json::array({{{"ctrlname", control}, {"pos", {x, 0, 5, 5}}}})}})
            .dump();
    };
    dir_.write("m/Position/mousekey.json", file("opt", 11));
    // mousekey2.json is missing
    dir_.write("m/Position/mouseadv.json", "{\"Containerinfo\": ");
    dir_.write("m/Position/mouselight.json", file("btn", 33));
    dir_.write("m/Position/mousemain.json", file("lab", 44));

    std::vector<std::string> warned;
    // The folder passed is the model's own; the loader adds "Position" itself. The callback
    // receives the path of each file that could not be used.
    const auto names = loadPositionFiles(pm(), dir_.path() / "m", [&](const std::filesystem::path& f) {
        warned.push_back(f.filename().string());
    });
    // The missing file and the cut-off one are reported alike, and neither stops the files that
    // follow.
    EXPECT_EQ(warned, (std::vector<std::string>{"mousekey2.json", "mouseadv.json"}));
    // The names come back in the order of the files, with nothing in place of the two that failed.
    EXPECT_EQ(names, (std::vector<QString>{"opt", "btn", "lab"}));
    EXPECT_EQ(find("opt")->GetFloatPos().left(), 11);
    EXPECT_EQ(find("btn")->GetFloatPos().left(), 33);
    EXPECT_EQ(find("lab")->GetFloatPos().left(), 44);
}

} // namespace
} // namespace glide::ui
