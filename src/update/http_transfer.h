// One HTTP GET through libcurl, in the safe form: http and https only, TLS verification on,
// redirections not followed, no signals, connect and total timeouts, a size cap, and a flag
// that cancels the transfer from another thread. libcurl is loaded by the first transfer.
// Blocking: call it on a worker, never on the UI thread. No Qt.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace glide::update {

struct TransferLimits {
    std::size_t maxBytes = std::size_t{1} << 20; // a longer body fails the transfer
    std::chrono::seconds connectTimeout{10};
    std::chrono::seconds totalTimeout{60};
    const std::atomic<bool>* cancel = nullptr; // set from another thread: the transfer stops
};

struct TransferResult {
    bool complete = false; // the whole body arrived
    long status = 0;       // the HTTP status, 0 when no answer came
    std::string error;     // a readable reason when !complete
    [[nodiscard]] bool succeeded() const { return complete && status >= 200 && status < 300; }
};

// Whether `url` is an absolute http or https address (checked before any I/O).
bool isWebAddress(std::string_view url);

// GETs `url`, handing the body to `sink` as it arrives (return false from it to stop with an
// error). `complete` is set only when the body ended as the server said it would.
TransferResult httpGet(const std::string& url, const TransferLimits& limits,
                       const std::function<bool(std::string_view)>& sink);

// GETs `url` into a string (at most limits.maxBytes).
TransferResult httpGetText(const std::string& url, const TransferLimits& limits,
                           std::string* body);

} // namespace glide::update
