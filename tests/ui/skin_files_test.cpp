// The two skins as data: the same skin files with the same controls in the same order, every
// picture they name shipped in each, and every model's position files in each skin sound:
// JSON, a container and controls the skin has, pictures that exist at the container's size,
// and rectangles inside the picture.
#include "support/temp_dir.h"
#include "ui/position_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QImageReader>
#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace glide::ui {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Checks the light and dark skins against each other and against the pictures they name. The XML
// is searched as plain text with regular expressions, while the position files are parsed as JSON.
// Skin and position files come from the source tree, pictures from the shipped folder, which has
// to be built first, so the two tests that need pictures skip without it. skinFiles() supplies the
// file list to the other helpers, and controlSizes() gives the names and sizes that position files
// must agree with.
constexpr const char* kSkins[] = {"res", "res_black"};

fs::path sourceSkin(const char* skin) {
    return glide::testing::sourceResDir().parent_path() / skin;
}

// The skin files of a skin, relative to it: the XML files at its top and below MouseDock/,
// and the models' position files.
std::set<std::string> skinFiles(const char* skin) {
    // A sorted set, so the comparison of two skins does not depend on the order in which the
    // directories are read.
    std::set<std::string> files;
    const fs::path root = sourceSkin(skin);
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const fs::path rel = fs::relative(e.path(), root);
        const std::string top = rel.begin()->string();
        // A path equals its own file name only when it has no folder, so setting.xml at the top
        // counts and MouseDock/a/b.xml counts, but Other/b.xml does not.
        const bool skinPart = rel.extension() == ".xml" && (top == "MouseDock" || rel == rel.filename());
        const bool position = rel.extension() == ".json" && rel.parent_path().filename() == "Position";
        if (e.is_regular_file() && (skinPart || position)) {
            files.insert(rel.string());
        }
    }
    return files;
}

// The elements of a skin file that carry a name, as "Class name", in file order.
std::vector<std::string> namedControls(const fs::path& file) {
    // A tag such as <Button width="80" name="ok"> gives "Button ok". The word boundary keeps
    // attributes that merely end in name, like ctrlname, from matching, and the match cannot run
    // past the end of the tag.
    static const QRegularExpression named(QStringLiteral("<(\\w+)\\s[^>]*?\\bname=\"([^\"]+)\""));
    const QString xml = QString::fromStdString(glide::testing::readFile(file));
    std::vector<std::string> out;
    for (auto it = named.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        out.push_back((m.captured(1) + ' ' + m.captured(2)).toStdString());
    }
    return out;
}

// Every control name of a skin, with the width and height each element of that name gives (0
// when none).
std::map<std::string, std::vector<std::pair<int, int>>> controlSizes(const char* skin) {
    static const QRegularExpression element(QStringLiteral("<\\w+\\s[^>]*>"));
    static const QRegularExpression attr(QStringLiteral("\\b(name|width|height)=\"([^\"]*)\""));
    std::map<std::string, std::vector<std::pair<int, int>>> sizes;
    for (const std::string& rel : skinFiles(skin)) {
        if (fs::path(rel).extension() != ".xml") {
            continue;
        }
        const QString xml = QString::fromStdString(glide::testing::readFile(sourceSkin(skin) / rel));
        for (auto it = element.globalMatch(xml); it.hasNext();) {
            const QString tag = it.next().captured();
            std::string name;
            std::pair<int, int> size{0, 0};
            // The attributes may stand in any order, so they are gathered first and stored after
            // the tag is done. A width that is no number becomes 0, the same as a missing one.
            for (auto a = attr.globalMatch(tag); a.hasNext();) {
                const auto m = a.next();
                if (m.captured(1) == u"name") {
                    name = m.captured(2).toStdString();
                } else if (m.captured(1) == u"width") {
                    size.first = m.captured(2).toInt();
                } else {
                    size.second = m.captured(2).toInt();
                }
            }
            if (!name.empty()) {
                // One pair is added per element over all XML files of the skin, so the length of
                // the list tells whether a name is unique.
                sizes[name].push_back(size);
            }
        }
    }
    return sizes;
}

// The models: the folders of res/MouseDock with a feature profile.
std::vector<std::string> models() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(sourceSkin("res") / "MouseDock")) {
        if (fs::exists(e.path() / "Config" / "DeviceFeature.ini")) {
            out.push_back(e.path().filename().string());
        }
    }
    return out;
}

fs::path shippedSkin(const char* skin) {
    return glide::testing::shippedRoot() / skin;
}

// One picture stands for the whole set: without it the picture tests are skipped instead of
// reporting every file as missing.
bool shippedPicturesBuilt() {
    return fs::exists(shippedSkin("res") / "Home" / "mouse.png");
}

TEST(SkinFiles, BothSkinsHoldTheSameFilesWithTheSameControlsInTheSameOrder) {
    const auto light = skinFiles("res");
    const auto dark = skinFiles("res_black");
    EXPECT_EQ(light, dark);
    // Two empty sets would be equal too, so this makes sure that the search found the skins.
    EXPECT_GT(light.size(), 30U);
    for (const std::string& file : light) {
        // A file the dark skin lacks was already reported by the set comparison, so it is passed
        // over here. Position files are compared by name only.
        if (dark.count(file) != 0 && fs::path(file).extension() == ".xml") {
            EXPECT_EQ(namedControls(sourceSkin("res") / file),
                      namedControls(sourceSkin("res_black") / file))
                << file;
        }
    }
}

TEST(SkinFiles, EveryPictureASkinFileNamesIsShippedInThatSkin) {
    if (!shippedPicturesBuilt()) {
        GTEST_SKIP() << "the shipped pictures are not built";
    }
    // Two ways of naming a picture: file='Home/a.png' inside a longer value, and
    // image="Home/a.png" as the whole value. The second excludes quotes and equals signs, so the
    // first form is not taken twice. It also matches attributes that end in image, such as
    // bkimage.
    static const QRegularExpression quoted(QStringLiteral("file='([^']+)'"));
    static const QRegularExpression plain(QStringLiteral("image=\"([^\"'=]+\\.(png|svg))\""));
    for (const char* skin : kSkins) {
        for (const std::string& rel : skinFiles(skin)) {
            if (fs::path(rel).extension() != ".xml") {
                continue;
            }
            const QString xml =
                QString::fromStdString(glide::testing::readFile(sourceSkin(skin) / rel));
            for (const auto* re : {&quoted, &plain}) {
                for (auto it = re->globalMatch(xml); it.hasNext();) {
                    const std::string picture = it.next().captured(1).toStdString();
                    EXPECT_TRUE(fs::exists(shippedSkin(skin) / picture))
                        << skin << '/' << rel << " names " << picture;
                }
            }
        }
    }
}

// The width and height of a shipped picture, or 0 x 0 when it is missing.
std::pair<int, int> pictureSize(const char* skin, const std::string& picture) {
    // The reader gives -1 by -1 for a picture it cannot open, which the next line raises to 0 by
    // 0.
    const QSize s = QImageReader(QString::fromStdString((shippedSkin(skin) / picture).string())).size();
    return {std::max(0, s.width()), std::max(0, s.height())};
}

TEST(SkinFiles, EveryPositionFileOfEveryModelAndSkinIsSound) {
    if (!shippedPicturesBuilt()) {
        GTEST_SKIP() << "the shipped pictures are not built";
    }
    // Without this, an empty list of models would let the loops run zero times and the test pass.
    ASSERT_GE(models().size(), 3U);
    for (const char* skin : kSkins) {
        const auto controls = controlSizes(skin);
        for (const std::string& model : models()) {
            for (const char* name : kPositionFiles) {
                const fs::path file = sourceSkin(skin) / "MouseDock" / model / name;
                SCOPED_TRACE(file.string());
                // With exceptions off, broken JSON yields a discarded value, which is no object
                // and stops at the next line. A missing key further down makes at() throw, which
                // also fails the test.
                const json doc = json::parse(glide::testing::readFile(file), nullptr, false);
                ASSERT_TRUE(doc.is_object());
                const json& info = doc.at("Containerinfo");
                const std::string container = info.at("containname").get<std::string>();
                ASSERT_EQ(controls.count(container), 1U) << container;
                // The size is taken from the first element of that name, so a second one would
                // leave it unclear which container is meant.
                ASSERT_EQ(controls.at(container).size(), 1U) << container << " is not unique";
                const int width = info.at("width").get<int>();
                const int height = info.at("height").get<int>();
                // The skin's container holds the pictures (a size it leaves open is flexible).
                const auto [skinWidth, skinHeight] = controls.at(container).front();
                // For a picture 400 wide, a container of 400 or 500 passes, 380 fails, and 0
                // passes because no width was given.
                EXPECT_TRUE((skinWidth == 0 || skinWidth >= width) &&
                            (skinHeight == 0 || skinHeight >= height))
                    << container << " is " << skinWidth << 'x' << skinHeight;
                for (const char* key : {"normalimage", "overimage", "downimage"}) {
                    const std::string picture = info.at(key).get<std::string>();
                    // Skin files put picture names between apostrophes, so one inside the name
                    // would end it early.
                    EXPECT_EQ(picture.find('\''), std::string::npos);
                    // All three pictures must have exactly the stated size, since the rectangles
                    // below are checked against that one width and height.
                    EXPECT_EQ(pictureSize(skin, picture), std::make_pair(width, height))
                        << key << ' ' << picture;
                }
                for (const json& entry : doc.at("Controlinfo")) {
                    const std::string ctrl = entry.at("ctrlname").get<std::string>();
                    ASSERT_EQ(controls.count(ctrl), 1U) << ctrl;
                    EXPECT_EQ(controls.at(ctrl).size(), 1U) << ctrl << " is not unique";
                    const auto pos = entry.at("pos").get<std::vector<int>>();
                    ASSERT_EQ(pos.size(), 4U) << ctrl;
                    // The numbers are left, top, width and height, not right and bottom. In a
                    // picture 400 wide, a left of 350 with width 50 just fits, and width 60 would
                    // reach 410 and fail.
                    EXPECT_TRUE(pos[0] >= 0 && pos[1] >= 0 && pos[2] > 0 && pos[3] > 0 &&
                                pos[0] + pos[2] <= width && pos[1] + pos[3] <= height)
                        << ctrl << " at " << entry.at("pos").dump() << " in " << width << 'x'
                        << height;
                }
            }
        }
    }
}

} // namespace
} // namespace glide::ui
