#include "app/app_profile_follower.h"

#include "util/log.h"

#include <QSocketNotifier>

namespace glide::app {

AppProfileFollower::AppProfileFollower(platform::FocusSource& source,
                                       toolkit::TimerService& timers,
                                       std::filesystem::path rulesFile, ProfileSwitch profiles)
    : source_(source), timers_(timers), rules_(std::move(rulesFile)),
      profiles_(std::move(profiles)) {
    source_.setSink([this](const platform::FocusedWindow& w) { focusChanged(w); });
    if (const int fd = source_.fd(); fd >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated,
                         [this] { source_.dispatch(); });
    }
    source_.dispatch(); // the window focused already
}

AppProfileFollower::~AppProfileFollower() {
    disarm();
    source_.setSink(nullptr);
}

void AppProfileFollower::focusChanged(const platform::FocusedWindow& window) {
    if (window.ownProcess) {
        return; // Glide's own windows: the profile of the application before them stays
    }
    if (capture_ && !window.windowClass.empty()) {
        std::exchange(capture_, nullptr)(window.windowClass);
    }
    focused_ = window.windowClass;
    arm();
}

void AppProfileFollower::captureNextWindow(std::function<void(const std::string&)> done) {
    capture_ = std::move(done);
}

void AppProfileFollower::arm() {
    // Each change starts the wait again: only where the focus stays is anything switched.
    disarm();
    timer_ = timers_.start(kSettleMs, [this] { settle(); });
}

void AppProfileFollower::disarm() {
    if (timer_ != 0) {
        timers_.stop(std::exchange(timer_, 0));
    }
}

void AppProfileFollower::settle() {
    const std::optional<int> rule = rules_.ruleFor(focused_);
    const bool ruled = rule && *rule != settings::kDefaultAppProfile;
    if (!ruled && !home_) {
        disarm(); // no rule now and none before: the profile in use stays as it is
        return;
    }
    if (!profiles_.present()) {
        disarm();
        return;
    }
    if (profiles_.busy()) {
        return; // the timer comes again, and the switch with it once the apply has ended
    }
    disarm();
    const int current = profiles_.current();
    const int target = ruled ? *rule : *home_;
    if (ruled && !home_) {
        home_ = current;
    } else if (!ruled) {
        home_.reset();
    }
    if (target != current) {
        util::debugLog("profile for %s: %d\n", focused_.c_str(), target + 1);
        profiles_.switchTo(target);
    }
}

} // namespace glide::app
