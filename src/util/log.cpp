/*
 * Formats an entry and hands it to standard error, a sink, or both. debugLog first asks whether
 * anything listens, builds the text without the lock, then takes the lock again to deliver it, so
 * entries from several threads do not mix. The on/off flag is an atomic read without the mutex;
 * the mutex guards the sink.
 */
#include "util/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace glide::util {

namespace {

// Unset, empty and "0" mean off; any other value, even "no", means on.
bool enabledFromEnvironment() {
    const char* v = std::getenv("GLIDE_DEBUG");
    return v != nullptr && std::strcmp(v, "0") != 0 && *v != '\0';
}

std::atomic<bool>& enabledFlag() {
    static std::atomic<bool> flag{enabledFromEnvironment()};
    return flag;
}

struct SinkSlot {
    std::mutex mutex;
    std::function<void(std::string_view)> sink;
};

SinkSlot& sinkSlot() {
    static SinkSlot slot;
    return slot;
}

} // namespace

void debugLog(const char* format, ...) {
    SinkSlot& slot = sinkSlot();
    const bool toStderr = enabledFlag().load(std::memory_order_relaxed);
    {
        std::lock_guard lock(slot.mutex);
        if (!toStderr && !slot.sink) {
            return;
        }
    }
    char stackBuffer[512];
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, args);
    va_end(args);
    std::string text;
    if (needed < 0) {
        va_end(copy);
        return;
    }
    // The count leaves out the terminator: 511 characters fit, while 512 need a second pass
    // through copy, as the first used up args.
    if (static_cast<std::size_t>(needed) < sizeof stackBuffer) {
        text.assign(stackBuffer, static_cast<std::size_t>(needed));
    } else {
        text.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, copy);
        text.resize(static_cast<std::size_t>(needed));
    }
    va_end(copy);

    // The sink may have changed since the first check. It runs under this non-recursive mutex, so
    // it must not call debugLog or setDebugLogSink.
    std::lock_guard lock(slot.mutex);
    if (toStderr) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    if (slot.sink) {
        slot.sink(text);
    }
}

void setDebugLogEnabled(bool enabled) {
    enabledFlag().store(enabled, std::memory_order_relaxed);
}

bool debugLogEnabled() {
    return enabledFlag().load(std::memory_order_relaxed);
}

void setDebugLogSink(std::function<void(std::string_view)> sink) {
    SinkSlot& slot = sinkSlot();
    std::lock_guard lock(slot.mutex);
    slot.sink = std::move(sink);
}

} // namespace glide::util
