// The user's macro library: named groups of macros in macroConfig.json.
//
// The library keeps two views of the same data: the parsed JSON document, which is what is
// written back (members it does not know survive), and the group records built from it. Every
// change is made in both and followed by a save of the whole file. Loading is all-or-nothing:
// a file that cannot be read leaves the library as it was and is kept aside by the next save
// (document_file.h).
//
// Thread: the UI thread changes the library. While the UI leaves it unchanged (an apply is
// running), another thread may read it (FindMacro, groups()).
#pragma once

#include "macros/document_file.h"
#include "macros/macro_entry.h"
#include "macros/step_edit.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glide::macros {

struct MacroGroup {
    std::string guid;               // "GrpGuid"
    std::string name;               // "GrpName"
    bool forbidView = false;        // protected: no macros can be added
    std::vector<MacroEntry> macros; // "MacroInfo", in file order
    friend bool operator==(const MacroGroup&, const MacroGroup&) = default;
};

// Texts the library gives for the page to show, with the caption "提示框".
inline constexpr std::string_view kMessageCaption = "提示框";
inline constexpr std::string_view kStepLimitMessage = " More than limit!";
inline constexpr std::string_view kEmptyGroupMessage = " DeleteMacro  !";
inline constexpr std::string_view kGuidFailedMessage = "generate guid failed!";

// The option names of the loop mode.
inline constexpr std::string_view kCycleUntilRelease = "opt_Macro_CycleUntilRelease";
inline constexpr std::string_view kCycleUntilClick = "opt_Macro_CycleUntilClick";
inline constexpr std::string_view kCycleTimes = "opt_Macro_CycleTimes";

enum class EditStatus {
    Done,       // changed in memory; `save` says how the save went
    OutOfRange, // an index outside its list: nothing done
    Refused,    // a rule forbids it (step limit, empty or protected group): nothing done
    Failed,     // GUID generation failed: nothing done
};

struct EditResult {
    EditStatus status = EditStatus::Done;
    std::string message;   // Refused/Failed: the text to show ("" when the page has its own)
    SaveOutcome save;      // Done: the save that followed
    std::size_t index = 0; // AddGroup/AddMacro: index of the new group or macro

    [[nodiscard]] bool done() const { return status == EditStatus::Done; }
};

// A button bound to a macro, for RecountBindings: which device, configuration and button, and
// which macro (group GUID first, as the download looks it up).
struct ButtonBinding {
    std::string deviceName;
    std::string config;
    std::string keyName;
    std::string groupGuid;
    std::string macroGuid;
};

// A new name for AddGroup and AddMacro: `base` when no name starting with it counts, otherwise
// `base` followed by the smallest number n >= 0 such that the names from base, base0 .. base(n-1)
// all exist (other suffixes are ignored). Never one of `existing`.
std::string uniqueName(std::string_view base, const std::vector<std::string>& existing);

class MacroLibrary {
public:
    using GuidSource = std::function<std::optional<std::string>()>;

    // `file` is the library (res/MacroDock/MacroData/macroConfig.json below the data folder).
    // `guids` makes new GUIDs (util::newGuid unless given).
    explicit MacroLibrary(std::filesystem::path file, GuidSource guids = {});

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    [[nodiscard]] const std::vector<MacroGroup>& groups() const { return groups_; }
    [[nodiscard]] const Json& document() const { return document_; }

    // Reads the file. Missing: the library becomes empty. Invalid: nothing changes, the error is
    // logged, and the next save keeps the file aside.
    LoadOutcome Load();
    // Writes the whole document (indent 4, atomic). When another program saved the file since
    // this library loaded or saved it, what is written is this library's changes laid over the
    // file as it is now, group by group and macro by macro (json_merge.h: where both changed
    // one value this save's wins, and the debug log says so); the library then holds the file
    // as written, and the outcome says so (tookOtherChanges: indices may have moved).
    SaveOutcome Save();

    // AddGroup and AddMacro give the new group's or macro's index as the library holds it after
    // the save.
    EditResult AddGroup(std::string_view baseName);
    // Inserts at `position` within the group (its end when past the last or not given).
    EditResult AddMacro(std::size_t group, std::string_view baseName,
                        std::optional<std::size_t> position = std::nullopt);
    EditResult RenameGroup(std::size_t group, std::string_view name);
    EditResult RenameMacro(std::size_t group, std::size_t macro, std::string_view name);
    EditResult DeleteGroup(std::size_t group);
    EditResult DeleteMacro(std::size_t group, std::size_t macro);
    // `option`: kCycleUntilRelease, kCycleUntilClick or kCycleTimes (anything else: Refused).
    EditResult SetLoopMode(std::size_t group, std::size_t macro, std::string_view option,
                           std::uint16_t repeatCount);
    // Inserts before `position` (0..num); at 500 steps refused with kStepLimitMessage.
    EditResult InsertStep(std::size_t group, std::size_t macro, std::size_t position,
                          const StepInsert& step);
    EditResult DeleteStep(std::size_t group, std::size_t macro, std::size_t position);
    // Replaces code, state, values and delay of step `position` (below num).
    EditResult ReplaceStep(std::size_t group, std::size_t macro, std::size_t position,
                           const StepInsert& step);
    // Copies name, steps and bindings of `entry` into the macro; GUID, bind count and
    // protection stay.
    EditResult StoreMacro(std::size_t group, std::size_t macro, const MacroEntry& entry);

    // The macro `macroGuid` of the group `groupGuid`, or nullptr. Valid until the next change.
    [[nodiscard]] const MacroEntry* FindMacro(std::string_view groupGuid,
                                              std::string_view macroGuid) const;

    // Changes the macro's use counter by `delta`, never below 0 (a button bound or unbound).
    EditResult adjustBindCount(std::string_view groupGuid, std::string_view macroGuid, int delta);
    // Sets every macro's bind count and bindings from `bindings` (all buttons of all devices
    // that use a macro) and saves once.
    EditResult RecountBindings(std::span<const ButtonBinding> bindings);

    // Inserts a group object (a group file's content) at `position` (the end when past the
    // last) with a new group GUID and "ForbidView" added when missing, then saves. The object
    // is checked first; when it does not fit the group format nothing changes (Invalid).
    FileResult insertGroupObject(std::size_t position, Json group);
    // Removes every group ("MacroGrpInfo" itself) and saves.
    EditResult removeAllGroups();

private:
    [[nodiscard]] std::size_t groupIndex(std::string_view guid, std::size_t fallback) const;
    Json& groupObject(std::size_t group);
    Json& macroObject(std::size_t group, std::size_t macro);
    [[nodiscard]] bool hasMacro(std::size_t group, std::size_t macro) const;
    EditResult saved(std::size_t index = 0);
    static EditResult refused(EditStatus status, std::string_view message = {});
    void storeSteps(std::size_t group, std::size_t macro);

    std::filesystem::path file_;
    GuidSource guids_;
    Json document_ = Json::object();
    std::vector<MacroGroup> groups_;
    bool keepFileAside_ = false; // the file on disk could not be loaded
    // The document as this library last loaded or saved it: what a save compares the file with
    // to find another program's changes. Null: never loaded.
    Json base_;
};

// Builds the records of a parsed library ("MacroGrpInfo" may be missing: no groups) and
// completes the document: every group and macro gets "ForbidView": false when it lacks one.
// Throws JsonError.
std::vector<MacroGroup> readMacroLibrary(Json& document);
// Reads a group object ("GrpName", "GrpGuid", optional "ForbidView", "MacroInfo").
MacroGroup readMacroGroup(const Json& object, const JsonPath& at);

} // namespace glide::macros
