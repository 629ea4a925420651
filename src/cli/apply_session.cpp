#include "cli/apply_session.h"

#include "config/button_rules.h"
#include "macros/macro_files.h"
#include "platform/xkb_layout.h"

namespace glide::cli {

int openSession(CliContext& c, Session& s) {
    s.record = c.selectDevice();
    if (s.record == nullptr) {
        return c.noDeviceCode();
    }
    const auto root = c.dataRoot();
    if (!root) {
        return kExitFailure;
    }
    // One writer per mouse, from the first frame on: another program's frames would answer
    // our queries.
    std::string why;
    s.writer = util::WriterLock::acquire(
        util::writerLockPath(c.options().device, s.record->entry.productName),
        c.options().writerWait, &why);
    if (!s.writer) {
        printError(why + ": nothing was written (glidectl --wait SECONDS waits longer)");
        return kExitBusy;
    }
    // The sensor decides the DPI gears; 0 when the mouse does not say. The receiver answers
    // for a mouse out of its reach with link 0.
    auto& req = c.link().request();
    req.group = device::kGroupDeviceState;
    req.payload.fill(0);
    const bool answered = c.link().QueryDevice() != 0;
    const int sensor = answered ? req.i32(8) : 0;
    const bool reachable = !answered || req.i32(0) != 0;
    const auto folder = *root / "res" / "MouseDock" / s.record->entry.devFolder;
    s.feature = catalogue::FeatureProfile::load(folder, sensor);
    if (!s.feature.error.empty()) {
        printError(s.feature.error);
        return kExitFailure;
    }
    const macros::LoadOutcome loaded = s.config.load(folder);
    if (!loaded.loaded()) {
        printError(loaded.status == macros::LoadStatus::Missing
                       ? "no configuration at " + config::mouseConfigFile(folder).string()
                       : loaded.error);
        return kExitFailure;
    }
    config::fillAltCodes(s.config, s.feature);
    s.settings = std::make_unique<settings::AppSettings>(*root / "res" / "Set.ini");
    s.library = std::make_unique<macros::MacroLibrary>(macros::macroLibraryFiles(*root).library);
    // A library that does not load keeps only the writes that need it from the mouse.
    const macros::LoadOutcome lib = s.library->Load();
    if (!lib.loaded() && lib.status != macros::LoadStatus::Missing) {
        s.libraryError = lib.error;
    }
    s.keys.setLayout(platform::XkbKeyboardLayout::desktop());
    s.keys.loadKeySequenceLists(*root);
    s.sequence = std::make_unique<config::ApplySequence>(c.link(), s.flags, s.observer, *s.settings,
                                                         *s.library, s.keys);
    s.device = {folder,
                s.record->entry.productName,
                s.record->isWired() ? config::Connection::Cable : config::Connection::Dongle,
                &s.feature,
                &s.config,
                reachable};
    s.sequence->ensureSignatures(s.device);
    return kExitOk;
}

int refuseButtonsWithoutLibrary(const Session& s) {
    if (s.libraryError.empty()) {
        return kExitOk;
    }
    printError(s.libraryError + " (no button is written while the macro library cannot be read)");
    return kExitFailure;
}

} // namespace glide::cli
