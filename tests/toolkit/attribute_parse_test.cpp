// The value syntax of skin attributes: what reads, what is refused.
#include "toolkit/attribute_parse.h"

#include <gtest/gtest.h>

namespace glide::toolkit {
namespace {

TEST(AttributeParse, RectanglesAreLeftTopRightBottom) {
    // An override position [10, 20, 30, 40] (x, y, width, height) is written as
    // "10,20,40,60" and must come back as that rectangle.
    const auto r = parseRect(u"10,20,40,60");
    // ASSERT stops the test here when nothing was read, since the next line dereferences the
    // optional.
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QRect(10, 20, 30, 40));
    // Blanks around the numbers are ignored. Right and bottom are exclusive edges, so 1,2,3,4 has
    // width 3 - 1 = 2 and height 4 - 2 = 2.
    EXPECT_EQ(parseRect(u" 1, 2 ,3,4 "), QRect(1, 2, 2, 2));
    // Exactly four numbers are needed. An empty field, as in "1,,3,4", is refused rather than read
    // as 0.
    for (const char16_t* bad : {u"", u"1,2,3", u"1,2,3,4,5", u"1,a,3,4", u"1,,3,4"}) {
        EXPECT_FALSE(parseRect(bad)) << QString::fromUtf16(bad).toStdString();
    }
}

TEST(AttributeParse, Colours) {
    struct Case {
        const char16_t* text;
        std::optional<Argb> want;
    };
    // Six digits get an alpha of FF, while eight carry their own alpha in front. A decimal number
    // is taken as the whole value: 4278190335 is 0xFF0000FF. 0x1FFFFFFFF needs 33 bits and is
    // refused, not cut down to 32.
    const Case cases[] = {
        {u"#FF102030", 0xFF102030u},  {u"#102030", 0xFF102030u},    {u"#00ffffff", 0x00FFFFFFu},
        {u"0x80ABCDEF", 0x80ABCDEFu}, {u"4278190335", 0xFF0000FFu}, {u"#12345", std::nullopt},
        {u"#GG000000", std::nullopt}, {u"red", std::nullopt},       {u"0x1FFFFFFFF", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseColor(c.text), c.want) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(AttributeParse, ImageDescriptions) {
    const auto plain = parseImageDesc(u"btn/close.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->file, "btn/close.png");
    // No source given is an unset optional, which differs from an empty rectangle.
    EXPECT_FALSE(plain->source);

    const auto full = parseImageDesc(
        u"file='sheet.png' source='0,0,32,32' dest='2,2,30,30' corner='4,4,4,4' fade='128' "
        u"xtiled='true'");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->file, "sheet.png");
    EXPECT_EQ(full->source, QRect(0, 0, 32, 32));
    // dest is written by its edges, so the width is 30 - 2 = 28. corner holds four margins
    // instead: read as edges, 4,4,4,4 would be empty.
    EXPECT_EQ(full->dest, QRect(2, 2, 28, 28));
    EXPECT_EQ(full->corner, QMargins(4, 4, 4, 4));
    EXPECT_EQ(full->fade, 128);
    EXPECT_TRUE(full->xtiled);
    EXPECT_FALSE(full->ytiled);

    // File names may hold spaces inside their quotes; an empty text is no image.
    EXPECT_EQ(parseImageDesc(u"file='my pic.png'")->file, "my pic.png");
    EXPECT_TRUE(parseImageDesc(u"")->file.isEmpty());

    // In turn: a quote left open, a source with two numbers, an unknown key, a fade too large, and
    // a value without quotes. One bad part refuses the whole description.
    for (const char16_t* bad : {u"file='a.png", u"file='a.png' source='1,2'", u"colour='red'",
                                u"file='a.png' fade='300'", u"file=a.png"}) {
        EXPECT_FALSE(parseImageDesc(bad)) << QString::fromUtf16(bad).toStdString();
    }
}

TEST(AttributeParse, AttributeLists) {
    const auto list = parseAttributeList(
        u"width=\"30\" normalimage=\"file='a.png' source='0,0,1,1'\"  text=\"a b\"");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0], std::make_pair(QStringLiteral("width"), QStringLiteral("30")));
    // The single quotes inside belong to the value and come through untouched, ready for
    // parseImageDesc.
    EXPECT_EQ((*list)[1].second, "file='a.png' source='0,0,1,1'");
    EXPECT_EQ((*list)[2].second, "a b");
    // An empty text is a list without entries, not a failure. The refusals below are a value
    // without quotes, an unclosed quote and a missing name.
    EXPECT_TRUE(parseAttributeList(u"")->empty());
    EXPECT_FALSE(parseAttributeList(u"width=30"));
    EXPECT_FALSE(parseAttributeList(u"width=\"30"));
    EXPECT_FALSE(parseAttributeList(u"=\"30\""));
}

TEST(AttributeParse, NumbersAlignmentsAndFlags) {
    EXPECT_EQ(parseInt(u" -12 "), -12);
    EXPECT_FALSE(parseInt(u"12px"));
    EXPECT_EQ(parseSize(u"800,572"), QSize(800, 572));
    EXPECT_EQ(parseVAlign(u"vcenter"), VAlign::Center);
    EXPECT_EQ(parseHAlign(u"Right"), HAlign::Right);
    EXPECT_FALSE(parseHAlign(u"middle"));
    // Only "true" is true ("or other" is false).
    EXPECT_TRUE(parseBool(u"TRUE"));
    EXPECT_FALSE(parseBool(u"1"));
    EXPECT_FALSE(parseBool(u"yes"));
}

} // namespace
} // namespace glide::toolkit
