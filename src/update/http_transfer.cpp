/*
 * Performs a blocking HTTP GET with libcurl and hands the body to a caller's sink. httpGet checks
 * the address, gets the function table from curl(), which loads the library on first use, and sets
 * up an easy handle for this one transfer. A Transfer on its stack ties the two callbacks to the
 * call: onBody counts and forwards bytes, onProgress watches the cancel flag. Afterwards the
 * result code, the cancel or the recorded refusal becomes one readable error.
 */
#include "update/http_transfer.h"

#include "util/shared_library.h"

#include <curl/curl.h>

#include <memory>

namespace glide::update {

namespace {

struct Transfer {
    const TransferLimits* limits;
    const std::function<bool(std::string_view)>* sink;
    std::size_t received = 0;
    std::string refusal; // why the transfer was stopped from here
};

// libcurl takes a return value other than the byte count as a write error and ends the transfer,
// so returning 0 stops it. The limit is tested before the sink sees the chunk: with maxBytes 1000
// and received 900, a chunk of 200 makes 1100 and is refused whole.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (t->received + bytes > t->limits->maxBytes) {
        t->refusal = "the answer is larger than " + std::to_string(t->limits->maxBytes) + " bytes";
        return 0;
    }
    t->received += bytes;
    if (!(*t->sink)(std::string_view(data, bytes))) {
        t->refusal = "the answer could not be stored";
        return 0;
    }
    return bytes;
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which httpGet
// reports as cancelled.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    return t->limits->cancel != nullptr && t->limits->cancel->load() ? 1 : 0;
}

// libcurl's functions, loaded by the first transfer (a start without an update check never
// loads libcurl, nor the TLS libraries it brings). Its global set-up runs once, here.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    std::string error; // why transfers cannot be made; empty when they can
};

const Curl& curl() {
    static const Curl loaded = [] {
        // Static, so that the library object outlives this lambda: the pointers copied out in c
        // lead into it. A failure is kept as well, since the initializer of loaded runs once and
        // later calls get the same error.
        static util::SharedLibrary library("libcurl.so.4");
        Curl c;
        library.bind(c.globalInit, "curl_global_init");
        library.bind(c.easyInit, "curl_easy_init");
        library.bind(c.easySetopt, "curl_easy_setopt");
        library.bind(c.easyPerform, "curl_easy_perform");
        library.bind(c.easyGetinfo, "curl_easy_getinfo");
        library.bind(c.easyCleanup, "curl_easy_cleanup");
        library.bind(c.easyStrerror, "curl_easy_strerror");
        if (!library.ok()) {
            c.error = library.error();
        } else if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            c.error = "libcurl cannot be set up";
        }
        return c;
    }();
    return loaded;
}

// Lowers the ASCII letters of text but not those of prefix, so prefix must be given in lower case.
bool startsWith(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isWebAddress(std::string_view url) {
    const std::string_view rest = startsWith(url, "https://") ? url.substr(8)
                                  : startsWith(url, "http://") ? url.substr(7)
                                                               : std::string_view{};
    if (rest.empty() || rest.front() == '/') {
        return false; // no host
    }
    for (const char c : url) {
        // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as
        // control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            return false; // control characters and spaces are never part of an address
        }
    }
    return true;
}

TransferResult httpGet(const std::string& url, const TransferLimits& limits,
                       const std::function<bool(std::string_view)>& sink) {
    TransferResult result;
    if (!isWebAddress(url)) {
        result.error = "not an http or https address";
        return result;
    }
    const Curl& c = curl();
    if (!c.error.empty()) {
        result.error = c.error;
        return result;
    }
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(c.easyInit(), c.easyCleanup);
    if (!handle) {
        result.error = "the transfer could not be set up";
        return result;
    }
    Transfer t{&limits, &sink, 0, {}};
    CURL* h = handle.get();
    char message[CURL_ERROR_SIZE] = {};
    c.easySetopt(h, CURLOPT_URL, url.c_str());
    c.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect therefore ends as a complete transfer with its 3xx status, which succeeded()
    // rejects.
    c.easySetopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    c.easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    c.easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    c.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    c.easySetopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    c.easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::chrono::milliseconds(limits.connectTimeout).count()));
    c.easySetopt(h, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::chrono::milliseconds(limits.totalTimeout).count()));
    // Stops early when the server announces a larger size; onBody enforces the limit for a body
    // sent without one.
    c.easySetopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    c.easySetopt(h, CURLOPT_WRITEFUNCTION, &onBody);
    c.easySetopt(h, CURLOPT_WRITEDATA, &t);
    // Progress calls are off by default; without them onProgress would not run and the cancel flag
    // would have no effect.
    c.easySetopt(h, CURLOPT_NOPROGRESS, 0L);
    c.easySetopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    c.easySetopt(h, CURLOPT_XFERINFODATA, &t);
    c.easySetopt(h, CURLOPT_ERRORBUFFER, message);

    const CURLcode code = c.easyPerform(h);
    c.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    // HTTP errors count as complete: a 404 with its body gives CURLE_OK, so callers must look at
    // the status too.
    if (code == CURLE_OK) {
        result.complete = true;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.error = "cancelled";
    } else if (!t.refusal.empty()) {
        // Preferred to libcurl's own message, which would tell of a failed write and not of the
        // reason.
        result.error = t.refusal;
    } else {
        result.error = message[0] != '\0' ? message : c.easyStrerror(code);
    }
    return result;
}

TransferResult httpGetText(const std::string& url, const TransferLimits& limits,
                           std::string* body) {
    body->clear();
    // After a failure the string may hold the part that arrived before it.
    return httpGet(url, limits, [body](std::string_view part) {
        body->append(part);
        return true;
    });
}

} // namespace glide::update
