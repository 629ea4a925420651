// The update check, downloads and the worker against a loopback HTTP server.
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "update/download.h"
#include "update/update_check.h"
#include "update/update_worker.h"
#include "update/updater_handover.h"
#include "support/run_process.h"
#include "update/version_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace glide::update {
namespace {

using testing::HttpAnswer;
using testing::HttpServer;
using testing::NamedSleeper;
using testing::TempDir;

HttpAnswer answerWith(int status, std::string body) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

TransferLimits quick() {
    TransferLimits limits;
    limits.connectTimeout = std::chrono::seconds(5);
    limits.totalTimeout = std::chrono::seconds(20);
    return limits;
}

void writeVersionInfo(const TempDir& data, const std::string& url, const std::string& product,
                      const std::string& version) {
    data.write(kVersionInfoPath, R"({"product_name":")" + product + R"(","version":")" + version +
                                     R"(","update_url":")" + url + R"("})");
}

TEST(UpdateCheck, AsksTheAddressMadeOfUrlProductAndVersion) {
    HttpServer server([](const std::string&) {
        return answerWith(200, R"({"code":200,"data":{"total":1}})");
    });
    TempDir data;
    writeVersionInfo(data, server.url("/api/"), "Glide", "1.0.0");
    EXPECT_TRUE(CheckForUpdate(data.path(), quick()).update);

    // Values that are not plain path text are percent-encoded as one segment each.
    writeVersionInfo(data, server.url("/api/"), "My Mouse/x", "1.0 beta?");
    CheckForUpdate(data.path(), quick());
    const std::vector<std::string> expected = {"/api/Glide/1.0.0", "/api/My%20Mouse%2Fx/1.0%20beta%3F"};
    EXPECT_EQ(server.requests(), expected);
}

TEST(UpdateCheck, OnlyAnAnswerOfCode200WithATotalOfOneOrMoreIsAnUpdate) {
    struct Case {
        int status;
        std::string body;
        bool update;
    };
    const Case cases[] = {
        {200, R"({"code":200,"data":{"total":0}})", false},
        {200, R"({"code":200,"data":{"total":2}})", true},
        {200, R"({"code":404,"data":{"total":2}})", false},
        {500, R"({"code":200,"data":{"total":2}})", false},
        {302, R"({"code":200,"data":{"total":2}})", false},
        {200, "not json", false},
        {200, R"([{"code":200,"data":{"total":2}}])", false},
        {200, R"({"code":200,"data":{"total":"2"}})", false},
        {200, R"({"code":"200","data":{"total":2}})", false},
        {200, R"({"code":200,"data":[2]})", false},
        {200, "", false},
    };
    for (const Case& c : cases) {
        HttpServer server([&](const std::string&) {
            HttpAnswer answer = answerWith(c.status, c.body);
            if (c.status == 302) {
                answer.headers.push_back("Location: /elsewhere");
            }
            return answer;
        });
        TempDir data;
        writeVersionInfo(data, server.url("/"), "Glide", "1.0.0");
        const CheckResult result = CheckForUpdate(data.path(), quick());
        EXPECT_TRUE(result.asked);
        EXPECT_EQ(result.update, c.update) << c.status << " " << c.body;
        EXPECT_EQ(server.requests().size(), 1u) << "a redirection is never followed";
    }
}

TEST(UpdateCheck, WithoutVersionInfoOrWithAnotherShapeNoRequestIsMade) {
    HttpServer server([](const std::string&) { return answerWith(200, "{}"); });
    TempDir data;
    EXPECT_FALSE(CheckForUpdate(data.path(), quick()).asked);
    for (const char* text : {"[]", "{\"product_name\":1,\"version\":\"1\",\"update_url\":\"x\"}",
                             "{\"version\":\"1\"}", "garbage"}) {
        data.write(kVersionInfoPath, text);
        EXPECT_FALSE(CheckForUpdate(data.path(), quick()).asked) << text;
    }
    // An address that is not http(s) is refused before any I/O.
    writeVersionInfo(data, "file:///etc/", "passwd", "x");
    EXPECT_FALSE(CheckForUpdate(data.path(), quick()).update);
    EXPECT_TRUE(server.requests().empty());
}

TEST(VersionFiles, LocalAndServerVersionsAreReadOrRefused) {
    const auto local = parseLocalVersion(
        R"({"LocalVersion":{"CurVersion":"1.2.0","SeverCenterURL":"https://x/v.json"}})");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->curVersion, "1.2.0");
    EXPECT_EQ(local->severCenterUrl, "https://x/v.json");
    EXPECT_EQ(local->installerUrl, "");
    EXPECT_EQ(local->installerMaxMiB, 0u);
    // The installer's address and size cap; a cap that is no whole number leaves the default.
    for (const auto& [cap, mib] : {std::pair{"64", 64u}, {"-1", 0u}, {"\"64\"", 0u}, {"1.5", 0u}}) {
        const auto withInstaller = parseLocalVersion(
            std::string(R"({"LocalVersion":{"CurVersion":"1","SeverCenterURL":"","InstallerURL":"https://x/s.run","InstallerMaxMiB":)") +
            cap + "}}");
        ASSERT_TRUE(withInstaller) << cap;
        EXPECT_EQ(withInstaller->installerUrl, "https://x/s.run");
        EXPECT_EQ(withInstaller->installerMaxMiB, mib) << cap;
    }
    EXPECT_FALSE(parseLocalVersion(R"({"LocalVersion":{"CurVersion":1}})"));
    EXPECT_FALSE(parseLocalVersion(R"({"LocalVersion":"1"})"));
    EXPECT_EQ(parseServerVersion(R"({"SeverVersion":{"MaxVersion":"2.0"}})"), "2.0");
    EXPECT_FALSE(parseServerVersion(R"({"SeverVersion":{"MaxVersion":2}})"));
    EXPECT_FALSE(parseServerVersion(std::string(kMaxVersionFileBytes + 1, ' ')));
}

TEST(Download, KeepsTheExactSizeOfTheBody) {
    for (const std::size_t size : {0u, 511u, 512u, 1000u}) {
        const std::string body(size, 'x');
        HttpServer server([&](const std::string&) { return answerWith(200, body); });
        TempDir dir;
        const auto result = DownloadToFolder(server.url("/files/setup.bin"), dir / "123", quick());
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.path, dir / "123" / "setup.bin");
        EXPECT_EQ(testing::readFile(result.path), body);
        struct stat st {};
        ASSERT_EQ(::stat(result.path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u) << "a download is never executable";
    }
}

TEST(Download, AFailureLeavesNoFileAndAnExistingOneUnchanged) {
    struct Case {
        const char* what;
        HttpAnswer answer;
    };
    HttpAnswer cut = answerWith(200, std::string(300, 'y'));
    cut.announcedLength = 1000;
    const Case cases[] = {
        {"404", answerWith(404, "missing")},
        {"short body", cut},
        {"500", answerWith(500, "broken")},
    };
    for (const Case& c : cases) {
        HttpServer server([&](const std::string&) { return c.answer; });
        TempDir dir;
        dir.write("123/setup.bin", "old");
        const auto result = DownloadToFolder(server.url("/setup.bin"), dir / "123", quick());
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_EQ(testing::readFile(dir / "123" / "setup.bin"), "old") << c.what;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "123"), {}), 1)
            << c.what << ": no temporary left";
    }
}

TEST(Download, AFileOfItsOwnNameIsReplacedOnlyByACompleteTransfer) {
    HttpServer server([](const std::string& path) {
        return path == "/ok" ? answerWith(200, "new") : answerWith(404, "gone");
    });
    TempDir dir;
    const auto target = dir.write("SeverVersion.json", "old");
    EXPECT_FALSE(DownloadToFile(server.url("/missing"), target, quick()).ok());
    EXPECT_EQ(testing::readFile(target), "old");
    EXPECT_FALSE(DownloadToFile("file:///etc/passwd", target, quick()).ok());
    const auto result = DownloadToFile(server.url("/ok"), target, quick());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.path, target);
    EXPECT_EQ(testing::readFile(target), "new");
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/missing", "/ok"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Download, FileNamesFromTheAddress) {
    struct Case {
        const char* url;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"http://h/a/setup.deb", "setup.deb"},
        {"http://h/x?y=1#z", "x"},
        {"http://h/d/My%20Setup.bin", "My Setup.bin"},
        {"http://h/..", std::nullopt},
        {"http://h/%2e%2e", std::nullopt},
        {"http://h/.", std::nullopt},
        {"http://h/a%2Fb", std::nullopt},
        {"http://h/a%5Cb", std::nullopt},
        {"http://h/a%00b", std::nullopt},
        {"http://h/a%0Ab", std::nullopt},
        {"http://h/dir/", std::nullopt},
        {"http://h/?name=x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(downloadFileName(c.url), c.name) << c.url;
    }
    EXPECT_FALSE(downloadFileName("http://h/" + std::string(256, 'a')));
    EXPECT_TRUE(downloadFileName("http://h/" + std::string(255, 'a')));
}

TEST(Download, RefusedAddressesMakeNoRequestAndNoFolder) {
    HttpServer server([](const std::string&) { return answerWith(200, "x"); });
    TempDir dir;
    for (const std::string& url :
         {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"), std::string("setup.bin"),
          std::string("javascript:alert(1)"), server.url("/%2e%2e"), server.url("/")}) {
        const auto result = DownloadToFolder(url, dir / "out", quick());
        EXPECT_FALSE(result.ok()) << url;
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

TEST(UpdateWorker, ACancelEndsAStalledTransferAndLeavesNoFile) {
    HttpServer server([](const std::string&) {
        HttpAnswer answer;
        answer.stall = true;
        return answer;
    });
    TempDir dir;
    dir.write("123/setup.bin", "old");
    std::promise<DownloadResult> done;
    {
        UpdateWorker worker;
        ASSERT_TRUE(worker.post([&](const std::atomic<bool>& cancel) {
            TransferLimits limits = quick();
            limits.cancel = &cancel;
            done.set_value(DownloadToFolder(server.url("/setup.bin"), dir / "123", limits));
        }));
        EXPECT_FALSE(worker.post([](const std::atomic<bool>&) {})) << "one job at a time";
        // Wait for the request to arrive, then cancel.
        for (int i = 0; i < 2000 && server.requests().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker.cancel();
        auto future = done.get_future();
        ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(future.get().error, "cancelled");
    }
    EXPECT_EQ(testing::readFile(dir / "123" / "setup.bin"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "123"), {}), 1);
}

TEST(UpdateWorker, DestroyingItDuringAStalledCheckEndsTheCheck) {
    HttpServer server([](const std::string&) {
        HttpAnswer answer;
        answer.stall = true;
        return answer;
    });
    TempDir data;
    writeVersionInfo(data, server.url("/api/"), "Glide", "1.0.0");
    CheckResult result;
    const auto start = std::chrono::steady_clock::now();
    {
        UpdateWorker worker;
        worker.post([&](const std::atomic<bool>& cancel) {
            TransferLimits limits = quick();
            limits.cancel = &cancel;
            result = CheckForUpdate(data.path(), limits);
        });
        for (int i = 0; i < 2000 && server.requests().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(result.update);
    EXPECT_EQ(result.reason, "cancelled");
}


TEST(UpdaterHandover, OnlyAProcessNamedExactlyAutoUpdateCounts) {
    TempDir dir;
    {
        const NamedSleeper lower(dir.path(), "autoupdate");
        const NamedSleeper longer(dir.path(), "AutoUpdate2");
        ASSERT_GT(lower.pid(), 0);
        ASSERT_GT(longer.pid(), 0);
        EXPECT_EQ(findRunningUpdater(::getuid()), std::nullopt);
    }
    const NamedSleeper updater(dir.path(), "AutoUpdate");
    ASSERT_GT(updater.pid(), 0);
    // comm is set once the child has executed: give it a moment.
    std::optional<pid_t> found;
    for (int i = 0; i < 2000 && !found; ++i) {
        found = findRunningUpdater(::getuid());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(found, updater.pid());
    EXPECT_EQ(findRunningUpdater(::getuid() + 1), std::nullopt) << "another user's is not ours";
}

TEST(UpdaterHandover, TheUpdaterStartsFromAFolderWhosePathHoldsShellCharacters) {
    TempDir dir;
    const auto data = dir / "my data 'x' \"y\" $HOME ;touch z";
    EXPECT_EQ(updaterCall(data, kUpdaterPath).call, std::nullopt);
    EXPECT_NE(updaterCall(data, kUpdaterPath).error.find("missing"), std::string::npos);

    const auto updater = dir.write(std::filesystem::relative(data / kUpdaterPath, dir.path()).string(),
                                   "#!/bin/sh\necho started \"$0\"\n");
    EXPECT_NE(updaterCall(data, kUpdaterPath).error.find("cannot be run"), std::string::npos);
    std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
    const auto call = updaterCall(data, kUpdaterPath).call;
    ASSERT_TRUE(call);
    EXPECT_TRUE(call->program.is_absolute());
    EXPECT_TRUE(call->arguments.empty());
    const auto run = testing::runProcess(call->program.string(), call->arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "started " + updater.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "z"));
}

} // namespace
} // namespace glide::update
