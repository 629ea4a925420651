// The doctor on fake sysfs and /dev trees: what it finds for the cases users ask about (no
// mouse, a mouse without the udev rule, with it, a receiver alone, a read-only data folder,
// broken documents, a second program on the mouse, Bluetooth, the log-on entry), and that it
// changes nothing it looks at.
#include "catalogue/udev_rule.h"
#include "doctor/doctor.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace glide::doctor {
namespace {

namespace fs = std::filesystem;
using glide::testing::TempDir;

// A machine below a folder: USB devices, hidraw nodes, udev, processes, and a data folder.
class FakeMachine : public ::testing::Test {
protected:
    // The data folder starts as a full copy of the shipped resources, so a test begins with
    // healthy documents and damages only what it is about. The udev control file is what lets the
    // udevd check report Ok. A failed catalogue load shows as an empty entry list, and going on
    // without entries would make the later checks meaningless.
    void SetUp() override {
        glide::testing::copyShippedRes(data_);
        catalogue_ = catalogue::DeviceCatalogue::load(data_.path() / "res");
        ASSERT_FALSE(catalogue_.entries.empty()) << catalogue_.error;
        root_.write("run/udev/control", "");
    }

    // The ids end in a newline, as sysfs attributes do, so the reader has to strip it.
    void usb(const std::string& sysName, const std::string& vid, const std::string& pid) {
        root_.write("sys/bus/usb/devices/" + sysName + "/idVendor", vid + "\n");
        root_.write("sys/bus/usb/devices/" + sysName + "/idProduct", pid + "\n");
    }
    // hidrawN whose hid device is `hidName` ("0003:1209:5A10.0001"), and its /dev node.
    void hidraw(const std::string& node, const std::string& hidName) {
        const fs::path dir = root_.path() / "sys/class/hidraw" / node;
        fs::create_directories(dir);
        // The link's target is never created. The bus, vendor and product are in the last part of
        // its name, so the doctor has to read the link and not follow it.
        fs::create_symlink("../../../devices/" + hidName, dir / "device");
        root_.write("dev/" + node, "");
    }
    // Only the folder varies between tests; the file name stays the same, so a second call with
    // the same folder replaces the rule.
    void installRule(const std::string& text, const std::string& folder = "etc/udev/rules.d") {
        root_.write(folder + "/70-glide.rules", text);
    }
    // Mirrors how Linux lists open files: a link below the process's fd folder pointing at the
    // node. The target is an absolute path such as /dev/hidraw3, without the fake root in front,
    // so holders are matched by the path the system would show.
    void holder(int pid, const std::string& comm, const std::string& node) {
        root_.write("proc/" + std::to_string(pid) + "/comm", comm + "\n");
        fs::create_directories(root_.path() / "proc" / std::to_string(pid) / "fd");
        fs::create_symlink(node, root_.path() / "proc" / std::to_string(pid) / "fd" / "7");
    }
    // A wired mouse with its node, as plugged in.
    void plugMouse() {
        // The USB id is lower case and the hid name upper case, as the kernel writes them, so the
        // two match only when the case of hex digits is ignored.
        usb("1-2", "1209", "5a10");
        hidraw("hidraw3", "0003:1209:5A10.0001");
    }

    // The environment is built anew on each call, so a test can change refused_ or bluetooth_
    // between two runs and see the effect.
    std::vector<Finding> run() {
        Environment env;
        env.root = root_.path();
        env.dataRoot = data_.path();
        env.shippedRoot = data_.path();
        env.autostartFolder = root_.path() / "autostart";
        // Process 1 plays the doctor itself; the holders test relies on this number.
        env.ownPid = 1;
        // Permissions are simulated, so the outcome does not depend on the user who runs the
        // tests. A path is refused when it contains one of the refused parts, which lets
        // "/dev/hidraw" match nodes below the temporary root. With refusedWritesOnly_ set, opening
        // to read still succeeds.
        env.mayOpen = [this](const fs::path& path, bool write) {
            const std::string p = path.string();
            for (const std::string& r : refused_) {
                if (p.find(r) != std::string::npos && (write || !refusedWritesOnly_)) {
                    return false;
                }
            }
            return true;
        };
        // Without facts the callback stays empty, which is how most tests here run. The lambda
        // reads bluetooth_ when it is called, so the fixture must outlive the environment.
        if (bluetooth_) {
            env.bluetooth = [this] {
                return *bluetooth_;
            };
        }
        return runChecks(env, catalogue_, bleNames_);
    }

    // Returns the first finding of that check, as a pointer into the given list. The list must be
    // kept in a variable if the pointer is; with a temporary from run() the pointer is good only
    // within the same expression.
    static const Finding* find(const std::vector<Finding>& all, const std::string& check) {
        for (const Finding& f : all) {
            if (f.check == check) {
                return &f;
            }
        }
        return nullptr;
    }
    // A missing finding reads as Info. Comparing with Ok or Problem therefore also proves that the
    // finding exists, but a test that expects Info has to use find and check the pointer.
    static Status statusOf(const std::vector<Finding>& all, const std::string& check) {
        const Finding* f = find(all, check);
        return f == nullptr ? Status::Info : f->status;
    }
    static std::string dump(const std::vector<Finding>& all) { return formatText(all); }

    TempDir root_;
    TempDir data_;
    catalogue::DeviceCatalogue catalogue_;
    std::vector<std::string> refused_; // paths (parts) this "user" may not open
    bool refusedWritesOnly_ = false;
    std::optional<BluetoothFacts> bluetooth_;
    // The name under which the mouse counts as ours in the Bluetooth test; "Headphones" there is
    // not in this list.
    std::vector<std::string> bleNames_{"GM-1 BLE"};
};

TEST_F(FakeMachine, NoMouseIsAProblemThatSaysWhereToLook) {
    const auto all = run();
    const Finding* usbFinding = find(all, "usb");
    ASSERT_NE(usbFinding, nullptr) << dump(all);
    EXPECT_EQ(usbFinding->status, Status::Problem);
    EXPECT_EQ(usbFinding->fix, "lsusb");
    // Without a mouse on USB there is no node to judge, so the missing mouse is told once and not
    // again as a missing node.
    EXPECT_EQ(find(all, "hidraw"), nullptr);
    EXPECT_TRUE(anyProblem(all));
}

TEST_F(FakeMachine, AMouseWithoutTheRuleIsAProblemWithTheCommandThatInstallsIt) {
    plugMouse();
    // No rule is installed and the node is closed to the user, so both checks must complain: the
    // node with the command to run, the rule with a fix that also triggers udev.
    refused_ = {"/dev/hidraw"};
    const auto all = run();
    const Finding* node = find(all, "hidraw");
    ASSERT_NE(node, nullptr) << dump(all);
    EXPECT_EQ(node->status, Status::Problem);
    EXPECT_NE(node->text.find("GM-1"), std::string::npos) << node->text;
    EXPECT_NE(node->text.find("/dev/hidraw3"), std::string::npos) << node->text;
    EXPECT_EQ(node->fix, installRuleCommand());
    const Finding* rule = find(all, "udev rule");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->status, Status::Problem);
    EXPECT_NE(rule->text.find("not installed"), std::string::npos) << rule->text;
    EXPECT_NE(rule->fix.find("udevadm trigger"), std::string::npos);
}

TEST_F(FakeMachine, AMouseWithTheRuleHasNothingToMend) {
    plugMouse();
    // The rule text comes from the catalogue, so the test stays right when devices are added. The
    // other tests install it below etc; here it lies in usr/lib, where udev reads rules too.
    installRule(catalogue::udevRuleText(catalogue_), "usr/lib/udev/rules.d");
    const auto all = run();
    EXPECT_EQ(statusOf(all, "hidraw"), Status::Ok) << dump(all);
    EXPECT_EQ(statusOf(all, "udev rule"), Status::Ok);
    EXPECT_EQ(statusOf(all, "udevd"), Status::Ok);
    // There is no proc tree at all in this test, which counts as nobody holding the mouse.
    EXPECT_EQ(statusOf(all, "holders"), Status::Ok);
    EXPECT_EQ(statusOf(all, "data folder"), Status::Ok);
    EXPECT_EQ(statusOf(all, "documents"), Status::Ok);
    EXPECT_FALSE(anyProblem(all)) << dump(all);
}

TEST_F(FakeMachine, TheRuleMustBeTheCatalogues) {
    plugMouse();
    // An older rule without the receivers, and one where udev does not look.
    const struct {
        std::string text;
        std::string folder;
        const char* says;
    } cases[] = {
        {"SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"5a10\", "
         "TAG+=\"uaccess\"\n",
         "etc/udev/rules.d", "not the rule of this catalogue"},
        {catalogue::udevRuleText(catalogue_), "usr/local/lib/udev/rules.d",
         "where udev does not read it"},
    };
    for (const auto& c : cases) {
        // Both trees go before each case, or the rule of the case before would still be found.
        fs::remove_all(root_.path() / "etc");
        fs::remove_all(root_.path() / "usr");
        installRule(c.text, c.folder);
        const auto all = run();
        const Finding* rule = find(all, "udev rule");
        ASSERT_NE(rule, nullptr);
        // A rule with the wrong content and a good rule in the wrong folder are both problems with
        // the same fix, and only the text tells them apart.
        EXPECT_EQ(rule->status, Status::Problem) << c.folder;
        EXPECT_NE(rule->text.find(c.says), std::string::npos) << rule->text;
        EXPECT_EQ(rule->fix, installRuleCommand());
    }
}

TEST_F(FakeMachine, AReceiverWithoutItsMouseSaysToSwitchTheMouseOn) {
    // Product 5a11 is the receiver and no mouse is plugged in by cable. The node opens and the
    // rule is in place, so the absent mouse is information and must not make the whole report
    // fail.
    usb("3-1", "1209", "5a11");
    hidraw("hidraw5", "0003:1209:5A11.0002");
    installRule(catalogue::udevRuleText(catalogue_));
    const auto all = run();
    EXPECT_EQ(statusOf(all, "hidraw"), Status::Ok) << dump(all);
    const Finding* receiver = find(all, "receiver");
    ASSERT_NE(receiver, nullptr) << dump(all);
    EXPECT_EQ(receiver->status, Status::Info);
    EXPECT_NE(find(all, "hidraw")->text.find("receiver of GM-1"), std::string::npos);
    EXPECT_FALSE(anyProblem(all)) << dump(all);
}

TEST_F(FakeMachine, AMouseTheKernelDoesNotServeHasNoNode) {
    // Only the USB side is created here, so the device is known to the catalogue but no hidraw
    // entry leads to it.
    usb("1-2", "1209", "5a20");
    const auto all = run();
    const Finding* node = find(all, "hidraw");
    ASSERT_NE(node, nullptr) << dump(all);
    EXPECT_EQ(node->status, Status::Problem);
    EXPECT_NE(node->text.find("no hidraw node"), std::string::npos);
}

TEST_F(FakeMachine, AReadOnlyDataFolderIsAProblemAndNothingIsWritten) {
    plugMouse();
    installRule(catalogue::udevRuleText(catalogue_));
    // Only the answers of mayOpen change; the folder on disk remains writable. A stray write by
    // the doctor would therefore succeed and show up when Set.ini is compared at the end.
    refused_ = {data_.path().string()};
    refusedWritesOnly_ = true;
    const auto before = glide::testing::readFile(data_.path() / "res/Set.ini");
    const auto all = run();
    const Finding* data = find(all, "data folder");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->status, Status::Problem) << dump(all);
    EXPECT_NE(data->fix.find("chown"), std::string::npos);
    EXPECT_NE(data->fix.find(data_.path().string()), std::string::npos);
    EXPECT_EQ(glide::testing::readFile(data_.path() / "res/Set.ini"), before);
}

TEST_F(FakeMachine, ABrokenDocumentIsNamedAndKept) {
    const fs::path library = data_.path() / "res/MacroDock/MacroData/macroConfig.json";
    data_.write("res/MacroDock/MacroData/macroConfig.json", "{ broken");
    const auto all = run();
    const Finding* docs = find(all, "documents");
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->status, Status::Problem) << dump(all);
    EXPECT_NE(docs->text.find(library.string()), std::string::npos);
    // The suggested command moves the file aside instead of deleting it. The doctor only prints
    // it, so the broken content must still be in place afterwards.
    EXPECT_EQ(docs->fix, "mv " + library.string() + " " + library.string() + ".broken");
    EXPECT_EQ(glide::testing::readFile(library), "{ broken");
}

TEST_F(FakeMachine, StaleTemporariesAreListedWithTheirRemoval) {
    const fs::path stale = data_.write("res/.Set.ini.a1b2c3", "half");
    // Age decides what is stale: an hour is old enough, while a file written just now may belong
    // to a running save.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    data_.write("res/.Set.ini.d4e5f6", "a save in progress"); // fresh: not stale
    const auto all = run();
    const Finding* tmp = find(all, "temporaries");
    ASSERT_NE(tmp, nullptr) << dump(all);
    // Comparing the whole command also proves that the fresh file is not in it.
    EXPECT_EQ(tmp->fix, "rm -- " + stale.string());
    EXPECT_TRUE(fs::exists(stale));
}

TEST_F(FakeMachine, ASecondProgramOnTheMouseIsNamed) {
    plugMouse();
    // Four holders and four outcomes: a foreign program is a problem with a kill command, glide
    // itself is only information, the doctor's own process is passed over, and a process with
    // another file open does not count.
    holder(4242, "othertool", "/dev/hidraw3");
    holder(77, "glide", "/dev/hidraw3");
    holder(1, "glidectl", "/dev/hidraw3"); // this process
    holder(88, "shell", "/dev/null");
    const auto all = run();
    std::set<std::string> seen;
    for (const Finding& f : all) {
        if (f.check == "holders") {
            // Joins status, first word of the text and fix. Glide has no fix, so its entry ends in
            // a space. The set makes the order of the processes irrelevant.
            seen.insert(std::string(statusName(f.status)) + " " +
                        f.text.substr(0, f.text.find(' ')) + " " + f.fix);
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"PROBLEM othertool kill 4242", "INFO glide "}))
        << dump(all);
}

TEST_F(FakeMachine, InputDevicesForRecording) {
    root_.write("dev/input/event0", "");
    root_.write("dev/input/event1", "");
    root_.write("dev/input/mice", "");
    EXPECT_EQ(statusOf(run(), "input"), Status::Ok);
    // The part matches event0 and event1 but not mice. The count of 2 in the message shows that
    // only event nodes are considered for recording.
    refused_ = {"/dev/input/event"};
    const auto all = run();
    const Finding* input = find(all, "input");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->status, Status::Info);
    EXPECT_NE(input->text.find("none of the 2"), std::string::npos) << input->text;
    EXPECT_NE(input->fix.find("usermod -aG input"), std::string::npos);
}

TEST_F(FakeMachine, BluetoothFromTheDaemonsView) {
    // The rows follow the order in which a connection can fail: no daemon, adapter off, mouse not
    // paired, paired but without a node, and finally a node that opens. None of the first four is
    // a problem, since Bluetooth is optional.
    const struct {
        BluetoothFacts facts;
        bool node;
        Status status;
        const char* says;
    } cases[] = {
        {{false, false, false, {}, "no bus"}, false, Status::Info, "does not run"},
        {{true, true, false, {}, ""}, false, Status::Info, "adapter is off"},
        {{true, true, true, {"Headphones"}, ""}, false, Status::Info, "no paired device"},
        {{true, true, true, {"GM-1 BLE"}, ""}, false, Status::Info, "not connected"},
        {{true, true, true, {"GM-1 BLE"}, ""}, true, Status::Ok, "connected and open"},
    };
    for (const auto& c : cases) {
        // Clears the nodes of the case before. The last case keeps its node and facts, and the run
        // after the loop builds on both.
        fs::remove_all(root_.path() / "sys");
        if (c.node) {
            // Bus 0005 in the hid name marks a Bluetooth device; over USB it is 0003.
            hidraw("hidraw9", "0005:1209:5A10.0004");
        }
        bluetooth_ = c.facts;
        const auto all = run();
        const Finding* bt = find(all, "bluetooth");
        ASSERT_NE(bt, nullptr) << c.says;
        EXPECT_EQ(bt->status, c.status) << bt->text;
        EXPECT_NE(bt->text.find(c.says), std::string::npos) << bt->text;
    }
    // The paired mouse's node closed to this user: the rule again.
    refused_ = {"/dev/hidraw9"};
    const auto all = run();
    EXPECT_EQ(statusOf(all, "bluetooth"), Status::Problem) << dump(all);
    EXPECT_EQ(find(all, "bluetooth")->fix, installRuleCommand());
}

TEST_F(FakeMachine, TheLogOnEntryMustStartAProgramThatExists) {
    EXPECT_EQ(find(run(), "autostart")->status, Status::Info);
    const fs::path program = root_.write("opt/bin/glide", "#!/bin/sh\n");
    // The file is given execute permission, as a program that can be started would have.
    fs::permissions(program, fs::perms::owner_all);
    // The path is quoted and followed by an argument, so the check has to take the program out of
    // the Exec line before looking for it.
    root_.write("autostart/Glide.desktop",
                "[Desktop Entry]\nType=Application\nExec=\"" + program.string() + "\" -silent\n");
    // An entry of another program in the same folder must not influence the result.
    root_.write("autostart/other.desktop", "[Desktop Entry]\nExec=/usr/bin/other\n");
    EXPECT_EQ(statusOf(run(), "autostart"), Status::Ok);
    fs::remove(program);
    const auto all = run();
    const Finding* entry = find(all, "autostart");
    EXPECT_EQ(entry->status, Status::Problem) << dump(all);
    EXPECT_NE(entry->fix.find("rm "), std::string::npos);
}

TEST(DoctorReport, TextAndJsonCarryEveryFinding) {
    const std::vector<Finding> all{{Status::Ok, "udevd", "udev runs", ""},
                                   {Status::Problem, "udev rule", "missing", "a && b"}};
    // The status is padded to a column of eight characters, and the fix line is indented to match.
    // A finding without a fix has no such line.
    EXPECT_EQ(formatText(all), "OK      udevd: udev runs\n"
                               "PROBLEM udev rule: missing\n"
                               "        fix: a && b\n");
    const auto json = nlohmann::json::parse(formatJson(all));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[1]["status"], "PROBLEM");
    EXPECT_EQ(json[1]["check"], "udev rule");
    EXPECT_EQ(json[1]["fix"], "a && b");
    // Inside single quotes a quote cannot be escaped, so the text is closed, an escaped quote
    // added, and the text opened again. A path without special characters stays unquoted and
    // readable.
    EXPECT_EQ(shellQuote("/home/a b/it's"), "'/home/a b/it'\\''s'");
    EXPECT_EQ(shellQuote("/plain/path.json"), "/plain/path.json");
}

} // namespace
} // namespace glide::doctor
