// The update's hand-over in the main window on the in-process virtual mouse: the updater
// started from the data folder by an argument list, a box when it is missing, the check on the
// worker while the window goes on handling messages, and an exit that ends a stalled check.
#include "app_rig.h"
#include "device/window_messages.h"
#include "support/http_server.h"
#include "ui/popups/popups.h"
#include "update/version_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace glide::app::testing {
namespace {

namespace msg = device::msg;
using glide::testing::HttpAnswer;
using glide::testing::HttpServer;

QString boxText(AppRig& rig) {
    ui::CMsgWnd* box = rig.window().messageBox();
    const toolkit::ControlUI* text =
        box != nullptr ? box->GetPaintManager().FindControl(QStringLiteral("MessageText")) : nullptr;
    return text != nullptr ? text->GetText() : QString();
}

void installUpdater(AppRig& rig) {
    const auto updater = rig.folder() / update::kUpdaterPath;
    std::filesystem::create_directories(updater.parent_path());
    { std::ofstream(updater) << "#!/bin/sh\n"; }
    std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
}

TEST(UpdateWindow, TheUpdaterIsStartedByItsPathOrItsAbsenceIsShown) {
    AppRig rig;
    rig.start();
    rig.window().SendMessage(msg::WM_StartUpdate, 1, 0);
    EXPECT_TRUE(rig.startedPrograms().empty());
    EXPECT_TRUE(boxText(rig).contains(QStringLiteral("updater"))) << boxText(rig).toStdString();

    installUpdater(rig);
    rig.window().SendMessage(msg::WM_StartUpdate, 1, 0);
    ASSERT_EQ(rig.startedPrograms().size(), 1u);
    EXPECT_EQ(rig.startedPrograms()[0].program, std::filesystem::absolute(rig.folder() / update::kUpdaterPath));
    EXPECT_TRUE(rig.startedPrograms()[0].arguments.empty());
}

TEST(UpdateWindow, AnOfferedUpdateStartsTheUpdaterAndNoneDoesNot) {
    for (const int total : {0, 1}) {
        HttpServer server([&](const std::string&) {
            HttpAnswer answer;
            answer.body = R"({"code":200,"data":{"total":)" + std::to_string(total) + "}}";
            return answer;
        });
        AppRig rig;
        installUpdater(rig);
        const auto info = rig.folder() / update::kVersionInfoPath;
        std::filesystem::create_directories(info.parent_path());
        std::ofstream(info) << R"({"product_name":"Glide","version":"1.0.0","update_url":")"
                            << server.url("/api/") << R"("})";
        rig.start(); // the start asks once
        ASSERT_TRUE(rig.pumpUntil([&] { return !server.requests().empty(); }));
        rig.pumpUntil([&] { return !rig.startedPrograms().empty(); }, std::chrono::milliseconds(500));
        EXPECT_EQ(server.requests(), std::vector<std::string>{"/api/Glide/1.0.0"});
        EXPECT_EQ(rig.startedPrograms().size(), static_cast<std::size_t>(total)) << total;
    }
}

TEST(UpdateWindow, AStalledServerNeitherBlocksTheWindowNorItsExit) {
    HttpServer server([](const std::string&) {
        HttpAnswer answer;
        answer.stall = true;
        return answer;
    });
    const auto start = std::chrono::steady_clock::now();
    {
        AppRig rig;
        const auto info = rig.folder() / update::kVersionInfoPath;
        std::filesystem::create_directories(info.parent_path());
        std::ofstream(info) << R"({"product_name":"Glide","version":"1","update_url":")"
                            << server.url("/") << R"("})";
        rig.start();
        ASSERT_TRUE(rig.pumpUntil([&] { return !server.requests().empty(); }));
        // The window goes on handling its messages and timers while the check hangs.
        rig.window().SendMessage(msg::WM_StartUpdate, 0, 0); // refused: one check at a time
        rig.advance(100);
        EXPECT_EQ(server.requests().size(), 1u);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace
} // namespace glide::app::testing
