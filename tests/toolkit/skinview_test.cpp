// glide-skinview renders the sample skin of the documentation to a picture, and says clearly
// why when it cannot.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>

namespace {

struct Outcome {
    int exitCode = -1;
    QString errors;
};

// Runs the tool as a separate process and waits up to 60 seconds for it to end. A timeout is
// recorded with EXPECT, so the caller still gets an Outcome to check; standard output is not kept.
Outcome skinview(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(GLIDE_SKINVIEW), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

class SkinviewTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return QString::fromStdString((dir_ / name).string()); }
    int argc_ = 1;
    // Eight letters and the terminating zero need 9 of the 10 bytes.
    char name_[10] = "skinview";
    char* argv_[2] = {name_, nullptr};
    // QCoreApplication keeps references to argc_ and argv_, so they must be declared before it:
    // members are built in that order and destroyed in reverse.
    QCoreApplication app_{argc_, argv_};
    glide::testing::TempDir dir_;
};

TEST_F(SkinviewTest, RendersTheSampleSkin) {
    const QString out = path("sample.png");
    const Outcome run = skinview({QStringLiteral(GLIDE_DOCS_SKINS) + "/sample/sample.xml", out});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Warnings do not change the exit code, so a clean run needs this check as well.
    EXPECT_FALSE(run.errors.contains("warning")) << run.errors.toStdString();
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(720, 500));
    EXPECT_EQ(image.pixel(300, 20), 0xFF1F2430u);  // title bar
    EXPECT_EQ(image.pixel(90, 300), 0xFF262C3Au);  // navigation column
    EXPECT_EQ(image.pixel(600, 300), 0xFFF4F6FAu); // page

    // Another size, another place for the pictures.
    const Outcome sized =
        skinview({QStringLiteral(GLIDE_DOCS_SKINS) + "/sample/sample.xml", out, "--size", "900x600",
                  "--resources", QStringLiteral(GLIDE_DOCS_SKINS) + "/sample"});
    ASSERT_EQ(sized.exitCode, 0) << sized.errors.toStdString();
    // Both runs write the same file, so the new size also shows that the second run replaced the
    // first picture.
    EXPECT_EQ(QImage(out).size(), QSize(900, 600));
}

TEST_F(SkinviewTest, ReportsBadSkinsAndBadArguments) {
    dir_.write("bad.xml", "<Window><Button></Window>");
    const Outcome bad = skinview({path("bad.xml"), path("out.png")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.errors.contains("line 1")) << bad.errors.toStdString();

    dir_.write("odd.xml",
               "<Window><VerticalLayout><Gadget/><Label colour='red'/></VerticalLayout></Window>");
    // An unknown element and an unknown attribute are named on standard error, yet the run still
    // succeeds.
    const Outcome odd = skinview({path("odd.xml"), path("odd.png")});
    EXPECT_EQ(odd.exitCode, 0);
    EXPECT_TRUE(odd.errors.contains("Gadget")) << odd.errors.toStdString();
    EXPECT_TRUE(odd.errors.contains("colour")) << odd.errors.toStdString();

    // odd.xml rendered above, so code 2 here comes from the arguments alone: no output path, a
    // size that is not numeric, an unknown option. The last case has well-formed arguments but an
    // output folder that does not exist, and gives 1, like the unparsable skin.
    EXPECT_EQ(skinview({path("odd.xml")}).exitCode, 2);
    EXPECT_EQ(skinview({path("odd.xml"), path("o.png"), "--size", "big"}).exitCode, 2);
    EXPECT_EQ(skinview({path("odd.xml"), path("o.png"), "--frobnicate"}).exitCode, 2);
    EXPECT_EQ(skinview({path("odd.xml"), path("missing-dir/o.png")}).exitCode, 1);
}

} // namespace
