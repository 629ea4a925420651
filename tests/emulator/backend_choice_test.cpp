// The backend every program chooses from --device or GLIDE_DEVICE.
#include "emulator/backend_choice.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace glide::emulator {
namespace {

TEST(BackendChoice, InProcessMiceWithTheirConnections) {
    struct Case {
        const char* spec;
        std::vector<std::string> paths;
    };
    for (const Case& c :
         {Case{"inprocess", {"virtual:wired"}}, Case{"inprocess:cable", {"virtual:wired"}},
          Case{"inprocess:dongle", {"virtual:dongle"}},
          Case{"inprocess:both", {"virtual:wired", "virtual:dongle"}}}) {
        std::string error;
        auto backend = makeHidBackend(c.spec, &error);
        ASSERT_NE(backend, nullptr) << c.spec << ": " << error;
        std::vector<std::string> paths;
        for (const auto& info : backend->enumerate()) {
            if (paths.empty() || paths.back() != info.path) {
                paths.push_back(info.path);
            }
        }
        EXPECT_EQ(paths, c.paths) << c.spec;
        auto* inProcess = dynamic_cast<InProcessMouseBackend*>(backend.get());
        ASSERT_NE(inProcess, nullptr);
        inProcess->mouse().unplug();
        EXPECT_TRUE(backend->enumerate().empty());
    }
}

TEST(BackendChoice, UnknownSpecsAndUnreachableDaemonsAreExplained) {
    for (const char* spec :
         {"", "usb", "inprocess:", "inprocess:bluetooth", "inprocessx", "virtual:"}) {
        std::string error;
        EXPECT_EQ(makeHidBackend(spec, &error), nullptr) << spec;
        EXPECT_FALSE(error.empty()) << spec;
    }
    std::string error;
    EXPECT_EQ(makeHidBackend("virtual:/nonexistent/glide-vmouse.sock", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/glide-vmouse.sock"), std::string::npos) << error;
}

TEST(BackendChoice, OptionThenEnvironmentThenHid) {
    ::unsetenv("GLIDE_DEVICE");
    EXPECT_EQ(chooseDeviceSpec(std::nullopt), "hid");
    ::setenv("GLIDE_DEVICE", "", 1);
    EXPECT_EQ(chooseDeviceSpec(std::nullopt), "hid");
    ::setenv("GLIDE_DEVICE", "virtual:/tmp/x", 1);
    EXPECT_EQ(chooseDeviceSpec(std::nullopt), "virtual:/tmp/x");
    EXPECT_EQ(chooseDeviceSpec("inprocess:dongle"), "inprocess:dongle");
    ::unsetenv("GLIDE_DEVICE");
}

} // namespace
} // namespace glide::emulator
