/*
 * Fills text placeholders, decides which document may be opened and chooses the wording of the
 * connection answer. documentTarget tries the text as a web address first and otherwise resolves
 * it to a path, which must be a PDF below the data folder. The functions share no state.
 */
#include "update/pages/version_rules.h"

#include "update/http_transfer.h"

#include <algorithm>
#include <cctype>

namespace glide::update::pages {

namespace fs = std::filesystem;

std::string fillPlaceholders(std::string_view format, std::span<const std::string> values) {
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next < values.size()) {
                out += values[next];
            }
            // Counts even when no value is left: "a%sb%s" with the single value "%s" gives "a%sb".
            ++next;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

namespace {

bool endsWithPdf(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".pdf";
}

// Whether `inner` is `outer` itself or lies below it (both resolved).
bool isBelow(const fs::path& inner, const fs::path& outer) {
    // Compares whole path components, so /data2/a.pdf is not below /data although the text begins
    // alike.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) {
            continue; // a trailing separator
        }
        if (i == inner.end() || *i != *o) {
            return false;
        }
    }
    return i != inner.end();
}

} // namespace

std::optional<DocumentTarget> documentTarget(std::string_view text,
                                             const fs::path& dataFolder) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (isWebAddress(text)) {
        return DocumentTarget{true, std::string(text), {}};
    }
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return std::nullopt;
        }
    }
    // Anything else with a scheme (file:, ftp:, javascript:) is refused, not read as a path.
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos && text.find('/') > colon) {
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::absolute(dataFolder, ec), ec);
    if (ec) {
        return std::nullopt;
    }
    const fs::path named(text);
    const fs::path file = fs::weakly_canonical(named.is_absolute() ? named : folder / named, ec);
    // Both tests see the resolved path: "../x.pdf" fails isBelow, and a link named a.pdf that
    // leads to a text file fails the extension.
    if (ec || !endsWithPdf(file) || !isBelow(file, folder)) {
        return std::nullopt;
    }
    return DocumentTarget{false, {}, file};
}

OnlineAnswer onlineAnswer(std::optional<bool> reachable) {
    if (reachable.value_or(true)) {
        return {"SoftVersion_Online", "有网"};
    }
    return {"SoftVersion_Offline", "无网"};
}

} // namespace glide::update::pages
