// Any bytes read as a DeviceFeature.ini give a lighting-mode table without a crash: an entry
// read with flags had the fields for them, one without none; each problem names a mode that
// has a key. The same bytes read as one entry behave alike.
#include "catalogue/led_mode_table.h"
#include "settings/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glide::catalogue;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto ini = glide::settings::IniDocument::parse(bytes);
    const LedModeTable table = readLedModeTable(ini);
    for (const LedModeProblem& p : table.problems) {
        if (p.mode < 0 || p.mode >= kLedModeSlots || p.message.empty() ||
            !ini.value("LEDUI", ledModeKey(p.mode))) {
            std::abort();
        }
    }
    std::string problem;
    const auto entry = parseLedModeEntry(bytes, &problem);
    if (entry && !entry->hasFlags && entry->flags.any()) {
        std::abort(); // an entry without flags shows no parameter control
    }
    if (!entry && problem.empty()) {
        std::abort(); // a value that is no entry says why
    }
    return 0;
}
