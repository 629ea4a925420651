#include "keys/key_catalogue.h"
#include "platform/xkb_layout.h"

#include <gtest/gtest.h>

namespace glide::platform {
namespace {

std::shared_ptr<const XkbKeyboardLayout> layout(const char* name, const char* variant = "") {
    std::string error;
    auto l = XkbKeyboardLayout::fromNames({name, variant}, &error);
    EXPECT_NE(l, nullptr) << error;
    return l;
}

TEST(XkbLayout, KeyNamesFollowTheNamedLayout) {
    const keys::KeyCatalogue us(layout("us"));
    const keys::KeyCatalogue fr(layout("fr"));
    const keys::KeyCatalogue de(layout("de"));
    const struct {
        const keys::KeyCatalogue& keys;
        std::uint32_t scan;
        const char* name;
    } cases[] = {
        {us, 0x1E, "A"},           {fr, 0x1E, "Q"},           {fr, 0x10, "A"},
        {fr, 0x02, "&"},           {fr, 0x03, "\u00C9"},      {de, 0x2C, "Y"},
        {fr, 0x1A, "^"},           {us, 0x0F, "Tab"},         {us, 0x39, "Space"},
        {us, 0x1C, "Enter"},       {us, 0xE01C, "Num Enter"}, {us, 0x36, "Unknown Key"},
        {fr, 0x36, "Unknown Key"}, {us, 0x4F, "Num 1"},       {us, 0xE053, "Delete"},
        {us, 0x37, "Num *"},       {us, 0xE048, "\u2191"},    {us, 0xF0, "Left Click"},
        {us, 0x35, "/"},           {fr, 0x35, "!"},           {us, 0xE099, "Unknown Key"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.keys.KeyName(c.scan), c.name) << std::hex << c.scan;
    }
}

TEST(XkbLayout, UnknownLayoutIsAnError) {
    std::string error;
    EXPECT_EQ(XkbKeyboardLayout::fromNames({"no-such-layout", ""}, &error), nullptr);
    EXPECT_NE(error.find("no-such-layout"), std::string::npos);
    EXPECT_NE(XkbKeyboardLayout::desktop(), nullptr); // falls back to "us" at worst
}

TEST(XkbLayout, LayoutFromKeyboardFile) {
    const struct {
        const char* text;
        std::optional<std::pair<const char*, const char*>> names;
    } cases[] = {
        {"XKBMODEL=\"pc105\"\nXKBLAYOUT=\"fr\"\nXKBVARIANT=\"\"\n", std::pair{"fr", ""}},
        {"XKBLAYOUT=de,us\nXKBVARIANT=nodeadkeys,\n", std::pair{"de", "nodeadkeys"}},
        {"# XKBLAYOUT=fr\nKEYMAP=us\n", std::nullopt},
        {"  XKBLAYOUT = 'gb'  \r\n", std::pair{"gb", ""}},
        {"XKBLAYOUT=\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto names = layoutFromKeyboardFile(c.text);
        ASSERT_EQ(names.has_value(), c.names.has_value()) << c.text;
        if (names) {
            EXPECT_EQ(names->layout, c.names->first) << c.text;
            EXPECT_EQ(names->variant, c.names->second) << c.text;
        }
    }
}

} // namespace
} // namespace glide::platform
