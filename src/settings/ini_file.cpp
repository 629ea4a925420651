/*
 * Reads and edits ini files while leaving lines it does not change as they were. A document is a
 * list of lines, each with its own line ending; lookups scan that list for a section header and
 * then for a key, and edits replace, insert or erase single lines before serialize() joins them
 * again. The free functions work on a path: reads load the whole file afresh without a lock, and
 * changes go through iniModify, which holds one mutex from reading to saving.
 */
#include "settings/ini_file.h"

#include "util/atomic_file.h"
#include "util/log.h"
#include "util/utf16.h"

#include <climits>
#include <cstdio>
#include <mutex>

namespace glide::settings {

namespace {

// '\r' counts as blank, so a stray one at the end of a line does not become part of a value. '\n'
// is absent because parse() has already split on it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// ASCII only and independent of the locale; the bytes of UTF-8 characters stay as they are and
// have to match exactly.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool isComment(std::string_view trimmed) {
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

// The name of a section header line, or nullopt when the line is not one.
std::optional<std::string_view> headerName(std::string_view line) {
    const std::string_view t = trim(line);
    if (t.empty() || t.front() != '[') {
        return std::nullopt;
    }
    // Whatever follows the first ']' is ignored, so "[Set] ; main" still names Set. A line with
    // '[' and no ']' is not a header, and keyLine does not take it for a key either.
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // In "[ Set ]" the bracket is at index 6, so five characters are taken and trimmed to "Set".
    return trim(t.substr(1, close - 1));
}

struct KeyLine {
    std::string_view name;
    std::string_view value;
};

// Splits at the first '=', so "a=b=c" has the name "a" and the value "b=c". Quotes and a ';'
// inside the value are kept. Both views point into `line` and are void once that text changes.
std::optional<KeyLine> keyLine(std::string_view line) {
    const std::string_view t = trim(line);
    if (t.empty() || isComment(t) || t.front() == '[') {
        return std::nullopt;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

std::string decodeUtf16Le(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Low byte first: 41 00 becomes 0x0041. An odd byte at the end is dropped. The casts stop a
    // byte from 0x80 up from being sign-extended into the other half.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return util::utf8FromUtf16(units);
}

// One mutex for all paths, created on first use. It orders the writers of this process only.
std::mutex& writeMutex() {
    static std::mutex m;
    return m;
}

} // namespace

// Reads leading digits as C's atoi does, but with overflow defined: "12abc" gives 12, "abc" gives
// 0, and a number too large gives the nearest int limit.
int profileAtoi(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (isBlank(text[i]) || text[i] == '\n')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Capped inside the loop, so even a very long run of digits cannot overflow `v`. The cap
        // is 2147483648, one above INT_MAX, because its negative is exactly INT_MIN; a positive
        // number is brought down to INT_MAX below.
        if (v > static_cast<long long>(INT_MAX) + 1) {
            v = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        v = -v;
    }
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument doc;
    std::string decoded;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // `decoded` owns the text that `bytes` now views, so it has to live until the loop is
        // done. No mark is stored in bom_ here, which means a UTF-16 file is saved back as UTF-8.
        decoded = decodeUtf16Le(bytes.substr(2));
        bytes = decoded;
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        // Kept aside for serialize(), since in front of the first line it would hide a section
        // header there.
        doc.bom_ = "\xEF\xBB\xBF";
        bytes.remove_prefix(3);
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t nl = bytes.find('\n', start);
        Line line;
        // A last line without a line ending keeps `eol` empty; write() has to supply one before
        // anything follows it. Text that ends in a newline adds no empty line.
        if (nl == std::string_view::npos) {
            line.text = std::string(bytes.substr(start));
            start = bytes.size();
        } else {
            std::size_t end = nl;
            // Each line remembers its own ending, so a file that mixes both kinds is saved
            // unchanged.
            if (end > start && bytes[end - 1] == '\r') {
                --end;
                line.eol = "\r\n";
            } else {
                line.eol = "\n";
            }
            line.text = std::string(bytes.substr(start, end - start));
            start = nl + 1;
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

// The span runs from the header up to the next header of any name, or the end of the file. If a
// section name occurs twice, only the first is found and keys under the second are not seen.
std::optional<IniDocument::SectionSpan> IniDocument::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = headerName(lines_[i].text);
        if (name && equalsNoCase(*name, section)) {
            std::size_t end = i + 1;
            while (end < lines_.size() && !headerName(lines_[end].text)) {
                ++end;
            }
            return SectionSpan{i, end};
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findKey(const SectionSpan& span,
                                                std::string_view key) const {
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        const auto kl = keyLine(lines_[i].text);
        if (kl && equalsNoCase(kl->name, key)) {
            return i;
        }
    }
    // Among duplicate keys the first line wins, for reading as well as for changing.
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const auto span = findSection(section);
    if (!span) {
        return std::nullopt;
    }
    const auto at = findKey(*span, key);
    if (!at) {
        return std::nullopt;
    }
    // keyLine cannot fail here, because findKey has just matched this same line.
    return util::truncateUtf16(keyLine(lines_[*at].text)->value, kProfileValueMaxUnits);
}

std::string IniDocument::readString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    auto v = value(section, key);
    return v ? std::move(*v) : std::string(fallback);
}

int IniDocument::readInt(std::string_view section, std::string_view key, int fallback) const {
    const auto v = value(section, key);
    // The fallback is for a missing key only; a value that is not a number reads as 0.
    return v ? profileAtoi(*v) : fallback;
}

bool IniDocument::hasSection(std::string_view section) const {
    return findSection(section).has_value();
}

std::vector<std::pair<std::string, std::string>>
IniDocument::sectionEntries(std::string_view section, std::size_t maxUnits) const {
    std::vector<std::pair<std::string, std::string>> out;
    const auto span = findSection(section);
    if (!span) {
        return out;
    }
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        // Entries come in file order with duplicates kept, so callers that want one per key have
        // to filter them.
        if (const auto kl = keyLine(lines_[i].text)) {
            out.emplace_back(std::string(kl->name), util::truncateUtf16(kl->value, maxUnits));
        }
    }
    return out;
}

std::vector<std::string> IniDocument::sectionNames() const {
    std::vector<std::string> out;
    for (const Line& line : lines_) {
        const auto name = headerName(line.text);
        if (!name) {
            continue;
        }
        bool seen = false;
        for (const std::string& n : out) {
            // Names that differ only in ASCII case count as one section, listed as first spelt.
            seen = seen || equalsNoCase(n, *name);
        }
        if (!seen) {
            out.emplace_back(*name);
        }
    }
    return out;
}

// New lines follow the first line ending found in the file, "\n" if there is none.
std::string IniDocument::newline() const {
    for (const Line& line : lines_) {
        if (!line.eol.empty()) {
            return line.eol;
        }
    }
    return "\n";
}

// Changes the key's line if it exists, else adds one to the section, else appends the section at
// the end. Neither names nor values are checked, so a '=' in the key or a line break in the value
// would read back differently; callers must rule these out.
void IniDocument::write(std::string_view section, std::string_view key, std::string_view value) {
    const std::string eol = newline();
    if (auto span = findSection(section)) {
        if (const auto at = findKey(*span, key)) {
            // Keep the key as the file spells it; only the value changes.
            Line& line = lines_[*at];
            // Indentation and blanks around '=' are dropped: "  Speed = 1" set to 5 becomes
            // "Speed=5". The new text is complete before it is assigned, so the name's view into
            // the old text is still good. The line ending stays.
            line.text = std::string(keyLine(line.text)->name) + "=" + std::string(value);
            return;
        }
        // After the section's last non-blank line, so blank separators stay where they are.
        std::size_t insertAt = span->end;
        // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, this goes
        // from 3 to 2 and the new key lands above the blank line. It stops just after the header,
        // so index insertAt - 1 below is valid.
        while (insertAt > span->header + 1 && trim(lines_[insertAt - 1].text).empty()) {
            --insertAt;
        }
        // Without this the new key would be glued onto a last line that has no line ending.
        if (lines_[insertAt - 1].eol.empty()) {
            lines_[insertAt - 1].eol = eol;
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                      Line{std::string(key) + "=" + std::string(value), eol});
        return;
    }
    if (!lines_.empty() && lines_.back().eol.empty()) {
        lines_.back().eol = eol;
    }
    lines_.push_back(Line{"[" + std::string(section) + "]", eol});
    lines_.push_back(Line{std::string(key) + "=" + std::string(value), eol});
}

void IniDocument::writeInt(std::string_view section, std::string_view key, int value) {
    // The longest int, "-2147483648", needs 12 bytes with its terminating zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    write(section, key, text);
}

bool IniDocument::removeKey(std::string_view section, std::string_view key) {
    const auto span = findSection(section);
    if (!span) {
        return false;
    }
    const auto at = findKey(*span, key);
    if (!at) {
        return false;
    }
    // Only the first match goes; if the key was there twice, the second line now becomes the one
    // that is read.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
    return true;
}

bool IniDocument::removeSection(std::string_view section) {
    const auto span = findSection(section);
    if (!span) {
        return false;
    }
    // The whole span is erased, including comments and blank lines up to the next header.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(span->end));
    return true;
}

std::string IniDocument::serialize() const {
    std::string out = bom_;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

IniDocument loadIni(const std::filesystem::path& path) {
    const auto bytes = util::readWholeFile(path);
    // A missing or unreadable file acts as an empty document, so reads return their fallbacks.
    // iniModify does tell the two apart, as it would otherwise overwrite the file.
    return bytes ? IniDocument::parse(*bytes) : IniDocument{};
}

std::string iniReadString(const std::filesystem::path& path, std::string_view section,
                          std::string_view key, std::string_view fallback) {
    return loadIni(path).readString(section, key, fallback);
}

int iniReadInt(const std::filesystem::path& path, std::string_view section, std::string_view key,
               int fallback) {
    return loadIni(path).readInt(section, key, fallback);
}

std::vector<std::pair<std::string, std::string>> iniReadSection(const std::filesystem::path& path,
                                                                std::string_view section) {
    return loadIni(path).sectionEntries(section);
}

bool iniModify(const std::filesystem::path& path, const std::function<bool(IniDocument&)>& change,
               std::string* error) {
    // Held from reading to saving, or two writers could start from the same text and one change
    // would be lost. `change` runs under the lock and must not call iniModify or the iniWrite and
    // iniDelete functions, which would wait for it forever.
    std::lock_guard lock(writeMutex());
    const auto failed = [&](std::string why) {
        util::debugLog("ini: %s\n", why.c_str());
        if (error != nullptr) {
            *error = std::move(why);
        }
        return false;
    };
    // A file that is there but cannot be read is never replaced by the few lines written now.
    std::error_code ec;
    std::string readError;
    const auto bytes = util::readWholeFile(path, &readError);
    // symlink_status looks at the link itself, so a link with a missing target counts as present
    // and is not replaced. Only a path that does not exist at all starts from an empty document.
    if (!bytes &&
        std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
        return failed((readError.empty() ? path.string() : readError) + ": not replaced");
    }
    IniDocument doc = bytes ? IniDocument::parse(*bytes) : IniDocument{};
    if (!change(doc)) {
        return true; // nothing to change: the file stays as it is
    }
    std::string saveError;
    if (!util::saveFileAtomically(path, doc.serialize(), &saveError)) {
        return failed(saveError);
    }
    return true;
}

bool iniWriteString(const std::filesystem::path& path, std::string_view section,
                    std::string_view key, std::string_view value) {
    return iniModify(path, [&](IniDocument& doc) {
        doc.write(section, key, value);
        // Always reports a change, so the file is saved even when the value was the same already.
        return true;
    });
}

bool iniWriteInt(const std::filesystem::path& path, std::string_view section, std::string_view key,
                 int value, std::string* error) {
    return iniModify(
        path,
        [&](IniDocument& doc) {
            doc.writeInt(section, key, value);
            return true;
        },
        error);
}

bool iniDeleteKey(const std::filesystem::path& path, std::string_view section,
                  std::string_view key) {
    // True also when the key was not there, since then nothing has to be saved; a caller who needs
    // to know has to use iniModify, as AppProfiles::removeRule does.
    return iniModify(path, [&](IniDocument& doc) { return doc.removeKey(section, key); });
}

bool iniDeleteSection(const std::filesystem::path& path, std::string_view section) {
    return iniModify(path, [&](IniDocument& doc) { return doc.removeSection(section); });
}

} // namespace glide::settings
