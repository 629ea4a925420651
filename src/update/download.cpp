/*
 * Fetches a web address into a file so that the target is replaced only by a complete body. The
 * folder variant derives a file name from the address, makes the folder if needed and passes on to
 * the file variant, which streams the body into a temporary file and renames it. Errors travel as
 * text in the result, where an empty text means success.
 */
#include "update/download.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glide::update {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// `text` with each %XX replaced by its byte; a "%" not followed by two hex digits stays.
std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing %4 is copied as it stands. Decoded
        // bytes are not looked at again: %2541 becomes %41, not A.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A file descriptor closed with its owner.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take fewer bytes than offered, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A result with the error for an address that is not http or https (checked before any I/O).
DownloadResult refusedAddress(const std::string& url) {
    DownloadResult result;
    if (!isWebAddress(url)) {
        result.error = "not an http or https address: " + url;
    }
    return result;
}

} // namespace

std::optional<std::string> downloadFileName(std::string_view url) {
    const std::size_t end = url.find_first_of("?#");
    const std::string_view path = url.substr(0, end);
    const std::size_t slash = path.rfind('/');
    const std::string name =
        percentDecode(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (name.empty() || name == "." || name == ".." || name.size() > 255) {
        return std::nullopt;
    }
    // The checks run on the decoded name, since a%2Fb holds a separator only after decoding. The
    // cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count as
    // control characters.
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            return std::nullopt;
        }
    }
    return name;
}

DownloadResult DownloadToFolder(const std::string& url, const std::filesystem::path& folder,
                                const TransferLimits& limits) {
    // Checked here as well as in DownloadToFile, so that a refused address does not leave a new
    // folder behind.
    DownloadResult result = refusedAddress(url);
    if (!result.ok()) {
        return result;
    }
    const auto name = downloadFileName(url);
    if (!name) {
        result.error = "the address names no usable file: " + url;
        return result;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) && !std::filesystem::create_directory(folder, ec)) {
        result.error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return result;
    }
    return DownloadToFile(url, folder / *name, limits);
}

DownloadResult DownloadToFile(const std::string& url, const std::filesystem::path& target,
                              const TransferLimits& limits) {
    DownloadResult result = refusedAddress(url);
    if (!result.ok()) {
        return result;
    }
    const std::filesystem::path folder = target.parent_path();
    // The temporary sits in the target's own folder because rename cannot move a file across file
    // systems. mkstemp replaces the six X in place, so this string afterwards holds the real name
    // used by unlink and rename.
    std::string temporary =
        (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    Fd file{::mkstemp(temporary.data())};
    if (file.fd < 0) {
        result.error = "cannot write into " + folder.string() + ": " + std::strerror(errno);
        return result;
    }
    ::fchmod(file.fd, 0644);
    bool written = true;
    const TransferResult transfer = httpGet(url, limits, [&](std::string_view part) {
        // The result is kept outside the callback for the check after the transfer; returning it
        // also tells httpGet about a failed write.
        written = writeAll(file.fd, part);
        return written;
    });
    // Closed by hand before the rename because close can still report a write error, which the
    // destructor would drop.
    const bool closed = ::close(file.fd) == 0;
    // Keeps the destructor from closing the same number again, which could by then belong to
    // another file.
    file.fd = -1;
    if (!transfer.succeeded() || !written || !closed) {
        ::unlink(temporary.c_str());
        // An incomplete transfer gives its own reason first, then a local write or close failure;
        // the status is named only when the body arrived and was stored.
        result.error = !transfer.complete ? transfer.error
                       : !written || !closed
                           ? "cannot write " + target.string()
                           : "the server answered " + std::to_string(transfer.status);
        return result;
    }
    // rename replaces an existing target in one step, so a reader sees either the old file or the
    // whole new one.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        result.error = "cannot replace " + target.string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return result;
    }
    result.path = target;
    return result;
}

} // namespace glide::update
