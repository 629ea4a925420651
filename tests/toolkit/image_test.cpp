// Images by description: sprite sheets cut by source rectangle in every button state,
// placement by dest, corners that stay unscaled, SVG pictures, missing files, and reading
// pictures again after a skin switch. Pixel checks on grabs.
#include "toolkit/image_cache.h"
#include "toolkit/option.h"
#include "toolkit_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace glide::toolkit {
namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kMarker = 0xFF000000;

// A sheet of 32 x 32 cells side by side, one colour each, every cell marked black in its
// top-left 4 x 4 pixels so that a mirrored or shifted cut shows.
void writeSheet(const std::filesystem::path& file, std::initializer_list<QRgb> cells) {
    QImage sheet(32 * static_cast<int>(cells.size()), 32, QImage::Format_ARGB32);
    int x = 0;
    for (QRgb c : cells) {
        QPainter p(&sheet);
        p.fillRect(x, 0, 32, 32, QColor::fromRgba(c));
        p.fillRect(x, 0, 4, 4, QColor::fromRgba(kMarker));
        x += 32;
    }
    ASSERT_TRUE(sheet.save(QString::fromStdString(file.string())));
}

QImage grabOf(ControlUI& control) {
    return control.grab().toImage();
}

class ImageTest : public ::testing::Test {
protected:
    testing::AppGuard guard_;
    Toolkit toolkit_;
    glide::testing::TempDir dir_;
};

TEST_F(ImageTest, SpriteSheetButtonShowsItsSourceRectangleInEveryState) {
    writeSheet(dir_ / "sheet.png", {kRed, kGreen, kBlue, kGrey});
    auto w = testing::makeWindow(toolkit_, dir_,
                                 R"(<Window size="200,100"><VerticalLayout bkcolor="#FFFFFFFF">
        <Button name="btn" float="true" pos="20,20,52,52"
          normalimage="file='sheet.png' source='0,0,32,32'"
          hotimage="file='sheet.png' source='32,0,64,32'"
          pushedimage="file='sheet.png' source='64,0,96,32'"
          disabledimage="file='sheet.png' source='96,0,128,32'"/>
        <Label name="away" float="true" pos="120,20,160,60"/>
        </VerticalLayout></Window>)");
    auto* btn = w->find<ButtonUI>("btn");
    ASSERT_NE(btn, nullptr);
    const auto expectCell = [&](QRgb colour, const char* state) {
        const QImage img = grabOf(*btn);
        ASSERT_EQ(img.size(), QSize(32, 32)) << state;
        EXPECT_EQ(img.pixel(16, 16), colour) << state;
        EXPECT_EQ(img.pixel(31, 31), colour) << state;
        EXPECT_EQ(img.pixel(1, 1), kMarker) << state << ": the cut starts at its cell";
        EXPECT_EQ(img.pixel(5, 1), colour) << state;
    };
    expectCell(kRed, "normal");
    const QPoint centre = testing::windowPoint(*btn);
    testing::moveTo(*w, centre);
    expectCell(kGreen, "hot");
    testing::press(*w, centre);
    expectCell(kBlue, "pushed");
    testing::release(*w, centre);
    expectCell(kGreen, "hot after release");
    testing::moveTo(*w, testing::windowPoint(*w->find("away")));
    expectCell(kRed, "normal after leaving");
    btn->SetEnabled(false);
    expectCell(kGrey, "disabled");
}

TEST_F(ImageTest, SelectedOptionsAndDestRectangles) {
    writeSheet(dir_ / "sheet.png", {kRed, kGreen});
    auto w = testing::makeWindow(toolkit_, dir_, R"(<Window size="200,100"><VerticalLayout>
        <Option name="opt" float="true" pos="0,0,32,32" normalimage="file='sheet.png' source='0,0,32,32'"
          Selectedimage="file='sheet.png' source='32,0,64,32'"/>
        <Control name="placed" float="true" pos="50,0,90,40" bkcolor="#FFFFFFFF"
          bkimage="file='sheet.png' source='0,0,32,32' dest='8,8,24,24'"/>
        </VerticalLayout></Window>)");
    auto* opt = w->find<OptionUI>("opt");
    EXPECT_EQ(grabOf(*opt).pixel(16, 16), kRed);
    opt->Selected(true);
    EXPECT_EQ(grabOf(*opt).pixel(16, 16), kGreen);

    const QImage placed = grabOf(*w->find("placed"));
    EXPECT_EQ(placed.pixel(4, 4), kWhite);  // outside dest: the background
    EXPECT_EQ(placed.pixel(8, 8), kMarker); // the cut, scaled into 16 x 16 at (8, 8)
    EXPECT_EQ(placed.pixel(20, 20), kRed);
    EXPECT_EQ(placed.pixel(30, 30), kWhite);
}

TEST_F(ImageTest, CornersStayUnscaledWhileTheMiddleStretches) {
    QImage frame(12, 12, QImage::Format_ARGB32);
    frame.fill(kBlue);
    QPainter(&frame).fillRect(4, 4, 4, 4, QColor::fromRgba(kYellow));
    ASSERT_TRUE(frame.save(QString::fromStdString((dir_ / "frame.png").string())));
    auto w = testing::makeWindow(toolkit_, dir_, R"(<Window size="200,100"><VerticalLayout>
        <Control name="box" float="true" pos="0,0,60,30" bkimage="file='frame.png' corner='4,4,4,4'"/>
        </VerticalLayout></Window>)");
    const QImage img = grabOf(*w->find("box"));
    EXPECT_EQ(img.pixel(1, 1), kBlue);
    EXPECT_EQ(img.pixel(3, 15), kBlue);   // left edge keeps its 4 pixels
    EXPECT_EQ(img.pixel(4, 15), kYellow); // and the middle starts right after
    EXPECT_EQ(img.pixel(55, 15), kYellow);
    EXPECT_EQ(img.pixel(56, 15), kBlue);
    EXPECT_EQ(img.pixel(30, 27), kBlue);
}

TEST_F(ImageTest, SvgPicturesAreCutByTheirSourceRectangleToo) {
    dir_.write(
        "sheet.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" viewBox="0 0 128 64">
        <rect x="0" y="0" width="64" height="64" fill="#ff0000"/>
        <rect x="64" y="0" width="64" height="64" fill="#00ff00"/></svg>)");
    auto w = testing::makeWindow(toolkit_, dir_, R"(<Window size="200,100"><VerticalLayout>
        <Button name="left" float="true" pos="0,0,32,32" normalimage="file='sheet.svg' source='0,0,32,32'"/>
        <Button name="right" float="true" pos="40,0,72,32" normalimage="file='sheet.svg' source='32,0,64,32'"/>
        <Control name="whole" float="true" pos="80,0,144,32" bkimage="sheet.svg"/>
        <Control name="cut" float="true" pos="150,0,214,32" bkcolor="#FFFFFFFF"
          bkimage="file='sheet.svg' source='0,0,32,32' dest='0,0,32,32'"/>
        </VerticalLayout></Window>)");
    EXPECT_EQ(grabOf(*w->find("left")).pixel(16, 16), kRed);
    // The picture beyond the source rectangle stays out of the control.
    const QImage cut = grabOf(*w->find("cut"));
    EXPECT_EQ(cut.pixel(16, 16), kRed);
    EXPECT_EQ(cut.pixel(48, 16), kWhite);
    EXPECT_EQ(grabOf(*w->find("right")).pixel(16, 16), kGreen);
    const QImage whole = grabOf(*w->find("whole"));
    EXPECT_EQ(whole.pixel(10, 16), kRed);
    EXPECT_EQ(whole.pixel(50, 16), kGreen);
}

// A PNG picture with the drawing it was made from beside it is drawn from the drawing, at the
// device pixel ratio of what it is drawn on: at 2 x the edge between two colours is as sharp
// as the device's pixels, for a plain picture and for one with corners (which is rasterised).
// Draws `desc` of `folder` into a 32 x 32 rectangle of a device at `ratio` device pixels a pixel.
QImage drawnAt(ImageCache& cache, const QString& folder, const char* desc, int ratio) {
    QImage device(32 * ratio, 32 * ratio, QImage::Format_ARGB32);
    device.setDevicePixelRatio(ratio);
    device.fill(Qt::transparent);
    QPainter p(&device);
    const auto d = parseImageDesc(QString::fromLatin1(desc));
    EXPECT_TRUE(d.has_value());
    EXPECT_TRUE(d && drawImage(p, cache, folder, *d, QRect(0, 0, 32, 32)));
    return device;
}

TEST_F(ImageTest, PicturesWithADrawingBesideThemAreSharpAtTwiceThePixelRatio) {
    writeSheet(dir_ / "mark.png", {kGrey}); // what a build made of the drawing, at 1 x
    // A one-pixel stripe: at 2 x it covers exactly two device pixels.
    dir_.write("mark.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"
        viewBox="0 0 32 32"><rect width="32" height="32" fill="#ffffff"/>
        <rect x="15" y="0" width="1" height="32" fill="#000000"/></svg>)");
    ImageCache cache;
    const QString folder = QString::fromStdString(dir_.path().string());
    for (const char* desc : {"file='mark.png'", "file='mark.png' corner='4,4,4,4'"}) {
        SCOPED_TRACE(desc);
        const QImage device = drawnAt(cache, folder, desc, 2);
        EXPECT_EQ(device.pixel(29, 32), kWhite);
        EXPECT_EQ(device.pixel(30, 32), kMarker) << "the drawing, not the grey picture";
        EXPECT_EQ(device.pixel(31, 32), kMarker);
        EXPECT_EQ(device.pixel(32, 32), kWhite);
        // At 1 x the picture is the drawing's rendering: it is drawn as it is, and back at
        // 2 x the drawing again.
        const QImage plain = drawnAt(cache, folder, desc, 1);
        EXPECT_EQ(plain.pixel(15, 16), kGrey);
        EXPECT_EQ(plain.pixel(1, 1), kMarker);
        EXPECT_EQ(drawnAt(cache, folder, desc, 2).pixel(30, 32), kMarker);
    }
}

TEST_F(ImageTest, APictureWhoseDrawingCannotBeReadIsDrawnScaledAtTwiceThePixelRatio) {
    writeSheet(dir_ / "sheet.png", {kRed, kGreen});
    dir_.write("sheet.svg", "<svg this is not a drawing");
    ImageCache cache;
    const QString folder = QString::fromStdString(dir_.path().string());
    const QImage device = drawnAt(cache, folder, "file='sheet.png' source='32,0,64,32'", 2);
    EXPECT_EQ(device.pixel(32, 32), kGreen) << "the second cell, cut in picture pixels";
    EXPECT_EQ(device.pixel(2, 2), kMarker);
}

TEST_F(ImageTest, TheShownPicturesAreReadAheadAndDrawnAsIfReadOnTheirOwn) {
    writeSheet(dir_ / "shown.png", {kRed});
    writeSheet(dir_ / "hidden.png", {kGreen});
    writeSheet(dir_ / "twin.png", {kGrey});
    dir_.write("twin.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">
        <rect width="32" height="32" fill="#0000ff"/></svg>)");
    dir_.write("broken.png", "not a picture");
    auto w = testing::makeWindow(toolkit_, dir_, R"(<Window size="200,100"><VerticalLayout>
        <Control name="a" float="true" pos="0,0,32,32" bkimage="shown.png"/>
        <Control name="b" float="true" pos="40,0,72,32" bkimage="hidden.png" visible="false"/>
        <Control name="c" float="true" pos="80,0,112,32" bkimage="file='twin.png'"/>
        <Control name="d" float="true" pos="120,0,152,32" bkcolor="#FFFFFFFF" bkimage="broken.png"/>
        <Control name="e" float="true" pos="160,0,192,32" bkimage="twin.svg"/>
        </VerticalLayout></Window>)",
                                 false);
    ImageCache& images = toolkit_.GetImages();
    const QString folder = w->GetPaintManager().GetResourcePath();
    EXPECT_TRUE(images.IsAhead(folder, "shown.png"));
    EXPECT_TRUE(images.IsAhead(folder, "twin.png"));
    EXPECT_TRUE(images.IsAhead(folder, "broken.png"));
    EXPECT_FALSE(images.IsAhead(folder, "hidden.png")) << "hidden controls are read when drawn";
    EXPECT_FALSE(images.IsAhead(folder, "twin.svg")) << "drawings are parsed on the UI thread";

    w->ShowWindow(true);
    EXPECT_EQ(grabOf(*w->find("a")).pixel(16, 16), kRed);
    EXPECT_EQ(grabOf(*w->find("c")).pixel(16, 16), kGrey); // the twin's picture at 1 x
    EXPECT_EQ(grabOf(*w->find("d")).pixel(16, 16), kWhite); // unreadable: nothing drawn
    EXPECT_EQ(grabOf(*w->find("e")).pixel(16, 16), kBlue);
    EXPECT_FALSE(images.IsAhead(folder, "shown.png"));
    w->find("b")->SetVisible(true);
    EXPECT_EQ(grabOf(*w->find("b")).pixel(16, 16), kGreen);
}

TEST_F(ImageTest, MissingPicturesDrawNothingAndSkinSwitchesReadPicturesAgain) {
    writeSheet(dir_ / "a.png", {kRed});
    auto w = testing::makeWindow(toolkit_, dir_, R"(<Window size="100,100"><VerticalLayout>
        <Control name="pic" float="true" pos="0,0,32,32" bkcolor="#FFFFFFFF" bkimage="a.png"/>
        <Control name="none" float="true" pos="40,0,72,32" bkcolor="#FFFFFFFF" bkimage="missing.png"/>
        </VerticalLayout></Window>)");
    EXPECT_EQ(grabOf(*w->find("none")).pixel(16, 16), kWhite);
    EXPECT_EQ(grabOf(*w->find("pic")).pixel(16, 16), kRed);
    // The file changes on disk (a skin switch): pictures are read once, until ReloadSkin.
    writeSheet(dir_ / "a.png", {kGreen});
    EXPECT_EQ(grabOf(*w->find("pic")).pixel(16, 16), kRed);
    w->GetPaintManager().ReloadSkin();
    EXPECT_EQ(grabOf(*w->find("pic")).pixel(16, 16), kGreen);
}

} // namespace
} // namespace glide::toolkit
