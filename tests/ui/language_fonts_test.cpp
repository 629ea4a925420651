// The shipped fonts: once ExFont.json is loaded, the face each language file names is one of
// the installed families, resolves as itself, and holds every character of that file, so that
// no text of a language is drawn by a fallback face.
#include "../toolkit/toolkit_test_support.h"
#include "settings/ini_file.h"
#include "support/temp_dir.h"
#include "ui/fonts.h"
#include "ui/language.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QRawFont>

namespace glide::ui {
namespace {

TEST(LanguageFonts, EveryLanguageIsDrawnWholeByTheFaceItNames) {
    toolkit::testing::app();
    const auto root = glide::testing::shippedRoot();
    PrivateFonts fonts;
    const auto list = readFontList(root / "res" / "Language" / "ExFont.json");
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(fonts.load(root / "res" / "Language" / "ExFont.json", {root}),
              static_cast<int>(list.size()))
        << "a listed font file is missing from res/Font";
    const QStringList families = fonts.families();

    for (int index = 0; index < kLanguageCount; ++index) {
        const auto file = root / languageFile(index);
        SCOPED_TRACE(file.string());
        const QString face = LanguageTables::load(file).fontName;
        EXPECT_TRUE(fonts.installed().count(face) != 0) << "not in ExFont.json";
        EXPECT_TRUE(families.contains(face)) << face.toStdString() << " is none of "
                                             << families.join(", ").toStdString();
        QFont font(face);
        font.setPixelSize(14);
        EXPECT_EQ(QFontInfo(font).family(), face);
        const QRawFont raw = QRawFont::fromFont(font); // the face itself, no fallback
        ASSERT_TRUE(raw.isValid());
        EXPECT_EQ(raw.familyName(), face);
        const std::string bytes = glide::testing::readFile(file);
        QString missing;
        for (const char32_t c : QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUcs4()) {
            if (c != '\n' && c != '\r' && !raw.supportsCharacter(c) &&
                !missing.contains(QString::fromUcs4(&c, 1))) {
                missing += QString::fromUcs4(&c, 1);
            }
        }
        EXPECT_EQ(missing.toStdString(), "") << "characters the face does not hold";
    }
}

} // namespace
} // namespace glide::ui
