// The version window's rules, without Qt: the label that compares the versions, the document
// "btn_OpenPdf" may open, and what the connection check says. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glide::update::pages {

// `format` with its "%s" placeholders replaced by `values` in order, in one pass: a value that
// holds "%s" itself is not replaced again. Other "%" sequences stay as they are; a placeholder
// without a value is dropped, a value without a placeholder is not shown.
std::string fillPlaceholders(std::string_view format, std::span<const std::string> values);

// What "btn_OpenPdf" opens for the text it shows.
struct DocumentTarget {
    bool web = false;               // an http or https address (`address`)
    std::string address;            // when web
    std::filesystem::path file;     // otherwise: the PDF file, absolute and resolved
};

// The document `text` names when it may be opened: an absolute http or https address, or a
// file ending in ".pdf" (any letter case) that lies below `dataFolder` once its links are
// resolved (a relative path counts from the data folder). nullopt for anything else: other
// schemes, other files, paths that leave the folder, control characters, an empty text.
std::optional<DocumentTarget> documentTarget(std::string_view text,
                                             const std::filesystem::path& dataFolder);

// The language key and the fallback text of the answer to the connection check: connected, or
// unknown (the desktop cannot tell), is "online"; a known absence is "offline".
struct OnlineAnswer {
    const char* key;
    const char* fallback;
};
OnlineAnswer onlineAnswer(std::optional<bool> reachable);

} // namespace glide::update::pages
