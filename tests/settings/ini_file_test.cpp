/*
 * Checks the INI reader and writer at two levels: IniDocument, which parses, queries, edits and
 * serializes text in memory, and the ini functions, which do the same on a file path. Tables of
 * cases cover the reading rules and the exact bytes after an edit. The file tests then cover
 * encoding, creation of missing folders, failed writes and several threads writing to one file.
 */
#include "settings/ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <thread>

namespace glide::settings {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;

// Reading: one file, many questions.
struct ReadCase {
    const char* section;
    const char* key;
    // Rows are read without a default, so a missing key must give an empty string here and 0 as
    // the number.
    const char* expectString;
    int expectInt;
};

// Each line sets a trap for a row of the table below: Language comes twice in different letter
// case, the Set section comes twice with blanks inside the second pair of brackets, and one line
// has no equals sign.
constexpr const char* kReadFile = "; leading comment\r\n"
                                  "orphan=before any section\r\n"
                                  "[Set]\r\n"
                                  "Language = 12ab\r\n"
                                  "  DpiPopEn\t=\t1  \r\n"
                                  "Neg=-5\r\n"
                                  "Empty=\r\n"
                                  "Word=x\r\n"
                                  "Plus=+7\r\n"
                                  "Big=99999999999\r\n"
                                  "language=second occurrence\r\n"
                                  "NoEquals\r\n"
                                  "Eq=a=b\r\n"
                                  "; Hidden=1\r\n"
                                  "[ set ]\r\n"
                                  "Only2=in the second Set section\r\n"
                                  "[Other]\r\n"
                                  "Text=  spaced out  \r\n";

const ReadCase kReadCases[] = {
    {"Set", "Language", "12ab", 12}, // atoi stops at the first non-digit
    {"SET", "LANGUAGE", "12ab", 12}, // names ignore case; first occurrence wins
    {"set", "dpipopen", "1", 1},     // blanks and tabs around names and values
    {"Set", "Neg", "-5", -5},
    {"Set", "Empty", "", 0},
    {"Set", "Word", "x", 0},
    {"Set", "Plus", "+7", 7},
    {"Set", "Big", "99999999999", 2147483647}, // saturates
    {"Set", "Eq", "a=b", 0},                   // split at the first '='
    {"Set", "Missing", "", 0},
    {"Set", "NoEquals", "", 0},
    {"Set", "Hidden", "", 0}, // comment line
    {"Set", "Only2", "", 0},  // the first matching section wins
    {"Missing", "Language", "", 0},
    {"Other", "Text", "spaced out", 0},
    {"", "orphan", "", 0}, // keys before any section are not reachable
};

TEST(IniFile, ReadsWithProfileRules) {
    const IniDocument doc = IniDocument::parse(kReadFile);
    for (const ReadCase& c : kReadCases) {
        // The comparisons below don't show which question was asked, so the trace adds section and
        // key to a failure.
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(doc.readString(c.section, c.key), c.expectString);
        EXPECT_EQ(doc.readInt(c.section, c.key), c.expectInt);
    }
    // A default passed by the caller takes the place of the empty string and 0 when the key is
    // missing.
    EXPECT_EQ(doc.readInt("Set", "Missing", 77), 77);
    EXPECT_EQ(doc.readString("Set", "Missing", "fallback"), "fallback");
}

// Leading blanks and one sign are accepted, then digits up to the first other character. A blank
// after the sign ends the number, so "- 3" gives 0. Results that don't fit are clamped, so
// 4294967296 gives 2147483647 instead of wrapping round to 0.
TEST(IniFile, ProfileAtoiTable) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal
    // before the minus is applied.
    const std::pair<const char*, int> cases[] = {
        {"12ab", 12},
        {"", 0},
        {"x", 0},
        {"-5", -5},
        {"  42", 42},
        {"+3", 3},
        {"- 3", 0},
        {"007", 7},
        {"-2147483648", -2147483647 - 1},
        {"4294967296", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"1.5", 1},
    };
    for (const auto& [text, expect] : cases) {
        EXPECT_EQ(profileAtoi(text), expect) << text;
    }
}

TEST(IniFile, LongValuesAreCutTo259Units) {
    // 300 letters are 41 more than the limit, and the surplus is dropped from the end on reading.
    const std::string longValue(300, 'a');
    const IniDocument doc = IniDocument::parse("[S]\nK=" + longValue + "\n");
    EXPECT_EQ(doc.readString("S", "K"), std::string(259, 'a'));

    // A character outside the BMP takes two units and is never split.
    std::string mixed(258, 'b');
    // 258 units plus 2 make 260, one over the limit. Stopping at 259 would keep half of the
    // surrogate pair, so the whole character goes and 258 letters remain.
    mixed += "\xF0\x9F\x98\x80"; // U+1F600
    const IniDocument doc2 = IniDocument::parse("[S]\nK=" + mixed + "\n");
    EXPECT_EQ(doc2.readString("S", "K"), std::string(258, 'b'));
}

TEST(IniFile, SectionEntriesSplitAtFirstEquals) {
    // The comment, the line without an equals sign, the blank line and the key of the next section
    // must all be left out, which leaves two entries.
    const IniDocument doc = IniDocument::parse(
        "[OthersUI]\nbtn_ok = OK\n; note\nbtn_x=a=b\nnot an entry\n\n[Next]\nz=1\n");
    const auto entries = doc.sectionEntries("othersui");
    // This has to stop the test on failure, as the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"btn_ok", "OK"}));
    EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"btn_x", "a=b"}));
    EXPECT_TRUE(doc.sectionEntries("Absent").empty());
}

// Writing: each case starts from the same file and checks the whole result byte for byte.
struct WriteCase {
    const char* name;
    const char* before;
    // A plain function pointer is enough because the lambdas in the table capture nothing; all
    // they need comes in through the document.
    void (*change)(IniDocument&);
    const char* after;
};

// The expected texts fix how an edited line looks: it is rebuilt as key=value, so indentation,
// blanks around the equals sign and the whole old value go, while the key's spelling in the file
// and the line ending stay. A last line without a newline gets one before a section is added after
// it.
const WriteCase kWriteCases[] = {
    {"replace in place keeps everything else",
     "; top comment\r\n[Set]\r\n  Language = 3 ; not a "
     "comment\r\nDpiPopEn=1\r\n\r\n[Other]\r\nx=1\r\n",
     [](IniDocument& d) { d.writeInt("set", "language", 7); },
     "; top comment\r\n[Set]\r\nLanguage=7\r\nDpiPopEn=1\r\n\r\n[Other]\r\nx=1\r\n"},
    {"new key goes after the section's last line, before blank separators",
     "[Set]\nA=1\n\n[Other]\nx=1\n", [](IniDocument& d) { d.write("Set", "B", "two"); },
     "[Set]\nA=1\nB=two\n\n[Other]\nx=1\n"},
    {"missing section is added at the end",
     "[Set]\nA=1", // no final newline
     [](IniDocument& d) { d.writeInt("CloseConfig", "Remind", 1); },
     "[Set]\nA=1\n[CloseConfig]\nRemind=1\n"},
    {"empty file", "", [](IniDocument& d) { d.writeInt("Set", "Language", -4); },
     "[Set]\nLanguage=-4\n"},
    {"delete key", "[Set]\nA=1\nB=2\n[Other]\nB=3\n",
     [](IniDocument& d) { EXPECT_TRUE(d.removeKey("Set", "b")); }, "[Set]\nA=1\n[Other]\nB=3\n"},
    {"delete section with its lines", "; c\n[MacUsed]\n0=1\n1=1\n[Set]\nA=1\n",
     [](IniDocument& d) { EXPECT_TRUE(d.removeSection("macused")); }, "; c\n[Set]\nA=1\n"},
    {"deleting what is missing changes nothing", "[Set]\nA=1\n",
     [](IniDocument& d) {
         // False reports that nothing matched, and the text must then come out as it went in.
         EXPECT_FALSE(d.removeKey("Set", "Z"));
         EXPECT_FALSE(d.removeSection("Z"));
     },
     "[Set]\nA=1\n"},
    {"byte-order mark survives", "\xEF\xBB\xBF[Set]\nA=1\n",
     [](IniDocument& d) { d.writeInt("Set", "A", 2); }, "\xEF\xBB\xBF[Set]\nA=2\n"},
};

TEST(IniFile, WritesPreserveEveryOtherByte) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        // Parsing and serializing stay in memory, so the comparison sees exactly what a file would
        // be given.
        IniDocument doc = IniDocument::parse(c.before);
        c.change(doc);
        EXPECT_EQ(doc.serialize(), c.after);
    }
}

TEST(IniFile, ReadsUtf16LittleEndianAndWritesUtf8) {
    TempDir dir;
    const std::u16string text = u"[Set]\r\nLanguage=5\r\nName=Ñandú 鼠标\r\n";
    // The UTF-16 little-endian byte-order mark, by which the reader can tell this file from UTF-8.
    std::string bytes = "\xFF\xFE";
    for (const char16_t u : text) {
        // Low byte first: the opening bracket, 0x005B, becomes 5B 00. Casting the units straight
        // to char would lose the high byte of the Chinese characters.
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    const auto path = dir.write("Set.ini", bytes);
    EXPECT_EQ(iniReadInt(path, "Set", "Language"), 5);
    EXPECT_EQ(iniReadString(path, "Set", "Name"), "Ñandú 鼠标");

    ASSERT_TRUE(iniWriteInt(path, "Set", "Language", 6));
    // One changed key converts the whole file: the text is now UTF-8 without a byte-order mark,
    // and the CRLF line ends are kept.
    EXPECT_EQ(readFile(path), "[Set]\r\nLanguage=6\r\nName=Ñandú 鼠标\r\n");
}

TEST(IniFile, FileFunctionsCreateFoldersAndMissingFilesReadAsDefaults) {
    TempDir dir;
    const auto path = dir / "a/b/Set.ini";
    // Neither a nor b exists yet. Reading must cope with that, and the first write has to make
    // both folders.
    EXPECT_EQ(iniReadInt(path, "Set", "X", 9), 9);
    EXPECT_TRUE(iniReadSection(path, "Set").empty());
    ASSERT_TRUE(iniWriteString(path, "Set", "X", "hello"));
    EXPECT_EQ(readFile(path), "[Set]\nX=hello\n");
    ASSERT_TRUE(iniDeleteKey(path, "Set", "X"));
    // Removing the last key leaves the section's header; it takes iniDeleteSection to remove that
    // too.
    EXPECT_EQ(readFile(path), "[Set]\n");
    ASSERT_TRUE(iniDeleteSection(path, "Set"));
    // readFile returns an empty string for an empty file and for a missing one, so this holds in
    // either case.
    EXPECT_EQ(readFile(path), "");
}

TEST(IniFile, FailedWriteIsReportedAndLeavesNothingBehind) {
    TempDir dir;
    // A regular file stands where a folder is needed, so the write fails for root too, whom folder
    // permissions would not stop.
    const auto blocker = dir.write("notafolder", "x");
    EXPECT_FALSE(iniWriteInt(blocker / "Set.ini", "Set", "A", 2));
    EXPECT_EQ(readFile(blocker), "x");
    // Only the blocking file may remain; a leftover temporary file beside it would make the count
    // 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Four threads write 25 keys each, every thread to its own section of one file. Keeping the other
// keys means reading the file, changing it and storing it again, so if two such rounds overlapped,
// the later one would put back an older copy and drop keys.
TEST(IniFile, ConcurrentWritersLoseNoKey) {
    TempDir dir;
    const auto path = dir / "Set.ini";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs; path
        // can be a reference since the threads are joined before it goes away.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                iniWriteInt(path, "T" + std::to_string(t), "K" + std::to_string(i), i);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    // Loaded only after all joins, so no write is still under way.
    const IniDocument doc = loadIni(path);
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i) {
            // The default -1 tells a lost key from K0, whose stored value is 0.
            EXPECT_EQ(doc.readInt("T" + std::to_string(t), "K" + std::to_string(i), -1), i);
        }
    }
}

} // namespace
} // namespace glide::settings
