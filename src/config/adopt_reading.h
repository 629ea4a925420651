// Turning what the mouse holds (mouse_reading.h) into Glide's documents, and telling what an
// apply would change on it.
//
// Adopting: DPI levels, colours and the current level, the lighting of the reported mode, the
// report rate of the present connection, every button's function (its word back to the
// assignment code by the table that makes the words; a macro word by the macro in its slot:
// a ready-made entry, a library macro with the same image, or else a new macro in the group
// "From the mouse"; a word no code makes is kept as it is and shows as "Unknown Key"), and the
// device-wide advanced values. What went unanswered keeps the document's value, and the report
// says so. Nothing is saved here except the macro library (which saves each change); saving
// the configuration and Set.ini is the caller's.
//
// Thread: the one that may change the documents and the macro library (the UI thread while
// no apply runs, or a command-line program's only thread).
#pragma once

#include "config/apply_image.h"
#include "config/apply_sequence.h"
#include "config/assign_macro.h"
#include "config/mouse_reading.h"
#include "macros/macro_library.h"

#include <string>
#include <string_view>
#include <vector>

namespace glide::config {

inline constexpr std::string_view kFromMouseGroup = "From the mouse";

struct AdoptSources {
    const catalogue::FeatureProfile& feature; // its sensorCode is the sensor chip number
    std::string_view model;
    Connection connection = Connection::Cable;
    const KeySequences& lists;
};

struct AdoptTargets {
    MouseConfig& config;
    AdvancedValues& advanced;
    macros::MacroLibrary& library;
};

struct AdoptReport {
    std::vector<int> profiles;             // the profiles taken in
    int macrosAdded = 0;                   // new macros in the group "From the mouse"
    std::vector<std::string> kept;         // values left as the documents had them, and why
    std::vector<std::string> unknownWords; // buttons whose word no code makes ("profile 1 key 3")
    std::string libraryError; // why the macro library could not be saved; "" when it was
};

// Takes the profiles of `reading` into the documents. Lighting value the mouse reported: in
// `lightingValue` when the caller keeps it (the apply sends it back with each lighting write).
AdoptReport adoptReading(const MouseReading& reading, const AdoptSources& sources,
                         const AdoptTargets& targets, std::uint16_t* lightingValue = nullptr);

// Saves what adoptReading took in: the device's MouseConfig.json with its DPI mirror, and
// `advanced` into Set.ini. Returns the configuration's save; a Set.ini or mirror that could
// not be written makes it a failure too, with the reason.
macros::SaveOutcome saveAdopted(const ApplyDevice& device, const AdvancedValues& advanced,
                                const settings::AppSettings& settings);

// One group an apply would write differently from what the mouse holds.
struct GroupChange {
    std::string group;  // "DPI table", "button", ... (writeGroupName)
    std::string detail; // which profile and entry, what the mouse holds and what would go
};

// What a full apply of the documents (as `image`, built for the present connection) would
// change on the mouse, group by group, for the profiles of `reading` and the device-wide
// groups it writes. Unanswered values count as changes ("not read"). Macros compare by their
// image in the slot.
std::vector<GroupChange> diffAgainstMouse(const MouseReading& reading, const ApplyImage& image,
                                          const ImageSources& documents,
                                          const macros::MacroLibrary& library,
                                          const KeySequences& lists);

} // namespace glide::config
