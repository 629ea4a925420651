#include "macros/macro_library.h"

#include "macros/json_merge.h"
#include "util/guid.h"
#include "util/utf16.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

namespace glide::macros {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGroupsKey = "MacroGrpInfo";
constexpr std::string_view kGroupNameKey = "GrpName";
constexpr std::string_view kGroupGuidKey = "GrpGuid";
constexpr std::string_view kMacrosKey = "MacroInfo";

// Bits of rptType that each loop option clears before it sets the loop mode.
constexpr std::uint8_t kCountModeClears = 0x0B;  // bits 0, 1 and 3
constexpr std::uint8_t kRepeatModeClears = 0x07; // bits 0 to 2

void addForbidViewWhenMissing(Json& object) {
    if (!object.contains(kForbidViewKey)) {
        object[kForbidViewKey] = false;
    }
}

} // namespace

std::vector<MacroGroup> readMacroLibrary(Json& document) {
    const JsonPath root;
    requireObject(document, root);
    std::vector<MacroGroup> groups;
    const auto it = document.find(kGroupsKey);
    if (it == document.end()) {
        return groups; // a library emptied by a reset
    }
    const JsonPath groupsAt(root, kGroupsKey);
    requireArray(*it, groupsAt);
    groups.reserve(it->size());
    for (std::size_t g = 0; g < it->size(); ++g) {
        Json& group = (*it)[g];
        groups.push_back(readMacroGroup(group, JsonPath(groupsAt, g)));
        addForbidViewWhenMissing(group);
        for (Json& macro : group[kMacrosKey]) {
            addForbidViewWhenMissing(macro);
        }
    }
    return groups;
}

EditResult MacroLibrary::refused(EditStatus status, std::string_view message) {
    EditResult result;
    result.status = status;
    result.message = std::string(message);
    return result;
}

MacroGroup readMacroGroup(const Json& object, const JsonPath& at) {
    requireObject(object, at);
    MacroGroup group;
    group.name =
        readCodeUnitName(requireMember(object, kGroupNameKey, at), JsonPath(at, kGroupNameKey));
    group.guid = readString(requireMember(object, kGroupGuidKey, at), JsonPath(at, kGroupGuidKey));
    if (const Json* forbid = findMember(object, kForbidViewKey, at)) {
        group.forbidView = readBool(*forbid, JsonPath(at, kForbidViewKey));
    }
    const JsonPath macrosAt(at, kMacrosKey);
    const Json& macros = requireArray(requireMember(object, kMacrosKey, at), macrosAt);
    group.macros.reserve(macros.size());
    for (std::size_t m = 0; m < macros.size(); ++m) {
        group.macros.push_back(readMacroEntry(macros[m], JsonPath(macrosAt, m)));
    }
    return group;
}

std::string uniqueName(std::string_view base, const std::vector<std::string>& existing) {
    std::set<long> taken; // -1 stands for the base name itself
    bool any = false;
    for (const std::string& name : existing) {
        if (name.size() < base.size() || std::string_view(name).substr(0, base.size()) != base) {
            continue;
        }
        const std::string_view rest = std::string_view(name).substr(base.size());
        if (rest.empty()) {
            taken.insert(-1);
            any = true;
            continue;
        }
        // Only plain decimal numbers count; longer ones cannot collide with a new name.
        if (rest.size() > 9 ||
            !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        long n = 0;
        std::from_chars(rest.data(), rest.data() + rest.size(), n);
        taken.insert(n);
        any = true;
    }
    if (!any) {
        return std::string(base);
    }
    long n = -1;
    while (taken.count(n) != 0) {
        ++n;
    }
    std::string result(base);
    if (n >= 0) {
        result += std::to_string(n);
    }
    return result;
}

MacroLibrary::MacroLibrary(fs::path file, GuidSource guids)
    : file_(std::move(file)), guids_(guids ? std::move(guids) : GuidSource(&util::newGuid)) {
}

LoadOutcome MacroLibrary::Load() {
    JsonFile read = readJsonFile(file_);
    if (read.status == LoadStatus::Missing) {
        document_ = Json::object();
        groups_.clear();
        keepFileAside_ = false;
        base_ = Json::object(); // what another program creates meanwhile is its own
        return {LoadStatus::Missing, {}};
    }
    if (read.status == LoadStatus::Invalid) {
        keepFileAside_ = true;
        return {LoadStatus::Invalid, read.error};
    }
    try {
        std::vector<MacroGroup> groups = readMacroLibrary(read.document);
        document_ = std::move(read.document);
        groups_ = std::move(groups);
        keepFileAside_ = false;
        base_ = document_;
        return {};
    } catch (const std::exception& e) {
        keepFileAside_ = true;
        return {LoadStatus::Invalid, reportFileError(file_, e.what())};
    }
}

namespace {

// What the file holds now as a library (completed as a load completes it), or null when it is
// missing or does not load; `invalid` says whether it exists but does not load.
Json fileLibrary(const fs::path& file, bool* invalid) {
    JsonFile read = readJsonFile(file);
    *invalid = read.status == LoadStatus::Invalid;
    if (read.status != LoadStatus::Loaded) {
        return nullptr;
    }
    try {
        (void)readMacroLibrary(read.document);
        return std::move(read.document);
    } catch (const std::exception&) {
        *invalid = true;
        return nullptr;
    }
}

// Groups and macros are records by their GUIDs: each program's added, removed and changed
// ones survive the other's save.
const MergeRules kLibraryRules{{std::string(kGroupGuidKey), std::string(kMacroGuidKey)}};

} // namespace

SaveOutcome MacroLibrary::Save() {
    bool invalid = false;
    const Json theirs = fileLibrary(file_, &invalid);
    Json document = document_;
    std::vector<MacroGroup> groups;
    bool merged = false;
    if (!theirs.is_null() && !base_.is_null() && theirs != base_) {
        std::vector<std::string> conflicts;
        Json mixed = mergeJson(base_, document_, theirs, kLibraryRules, &conflicts);
        try {
            groups = readMacroLibrary(mixed);
            merged = mixed != document_;
            document = std::move(mixed);
            reportMergeConflicts(file_, conflicts);
        } catch (const std::exception& e) {
            // Cannot happen with two libraries; should it, this program's library is saved whole.
            reportFileError(file_,
                            std::string("the other program's changes were not taken: ") + e.what());
        }
    }
    SaveOutcome outcome = saveDocumentFile(file_, dumpJson(document), keepFileAside_ || invalid);
    if (outcome.saved || !outcome.keptAside.empty()) {
        keepFileAside_ = false;
    }
    if (outcome.saved) {
        if (merged) {
            document_ = document;
            groups_ = std::move(groups);
            outcome.tookOtherChanges = true;
        }
        base_ = std::move(document);
    }
    return outcome;
}

std::size_t MacroLibrary::groupIndex(std::string_view guid, std::size_t fallback) const {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].guid == guid) {
            return g;
        }
    }
    return fallback;
}

Json& MacroLibrary::groupObject(std::size_t group) {
    return document_[kGroupsKey][group];
}

Json& MacroLibrary::macroObject(std::size_t group, std::size_t macro) {
    return document_[kGroupsKey][group][kMacrosKey][macro];
}

bool MacroLibrary::hasMacro(std::size_t group, std::size_t macro) const {
    return group < groups_.size() && macro < groups_[group].macros.size();
}

EditResult MacroLibrary::saved(std::size_t index) {
    EditResult result;
    result.index = index;
    result.save = Save();
    return result;
}

void MacroLibrary::storeSteps(std::size_t group, std::size_t macro) {
    // Member by member, so that members this version does not know survive.
    Json& data = macroObject(group, macro)[kMacDataKey];
    Json fresh = macroStepsJson(groups_[group].macros[macro].steps);
    for (auto& [key, value] : fresh.items()) {
        data[key] = std::move(value);
    }
}

EditResult MacroLibrary::AddGroup(std::string_view baseName) {
    const std::optional<std::string> guid = guids_();
    if (!guid) {
        return refused(EditStatus::Failed, kGuidFailedMessage);
    }
    std::vector<std::string> names;
    for (const MacroGroup& g : groups_) {
        names.push_back(g.name);
    }
    MacroGroup group;
    group.guid = *guid;
    group.name = uniqueName(baseName, names);

    Json& list = document_[kGroupsKey];
    if (!list.is_array()) {
        list = Json::array();
    }
    list.push_back(Json{{kGroupNameKey, codeUnitName(group.name)},
                        {kGroupGuidKey, group.guid},
                        {kForbidViewKey, false},
                        {kMacrosKey, Json::array()}});
    groups_.push_back(std::move(group));
    EditResult result = saved(groups_.size() - 1);
    result.index = groupIndex(*guid, result.index); // the save may have taken other groups in
    return result;
}

EditResult MacroLibrary::AddMacro(std::size_t group, std::string_view baseName,
                                  std::optional<std::size_t> position) {
    if (group >= groups_.size()) {
        return refused(EditStatus::OutOfRange);
    }
    if (groups_[group].forbidView) {
        return refused(EditStatus::Refused);
    }
    const std::optional<std::string> guid = guids_();
    if (!guid) {
        return refused(EditStatus::Failed, kGuidFailedMessage);
    }
    std::vector<MacroEntry>& macros = groups_[group].macros;
    std::vector<std::string> names;
    for (const MacroEntry& m : macros) {
        names.push_back(m.name);
    }
    MacroEntry entry;
    entry.guid = *guid;
    entry.name = uniqueName(baseName, names);
    entry.steps.rptType &= static_cast<std::uint8_t>(~kCountModeClears); // loop: play count times
    entry.steps.macRpt = 1;

    const std::size_t at = std::min(position.value_or(macros.size()), macros.size());
    Json& list = groupObject(group)[kMacrosKey];
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), macroEntryJson(entry));
    macros.insert(macros.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    const std::string groupGuid = groups_[group].guid;
    EditResult result = saved(at);
    if (result.save.tookOtherChanges) {
        const std::size_t g = groupIndex(groupGuid, group);
        const auto& now = groups_[g].macros;
        const auto it = std::find_if(now.begin(), now.end(),
                                     [&](const MacroEntry& m) { return m.guid == *guid; });
        result.index = it == now.end() ? at : static_cast<std::size_t>(it - now.begin());
    }
    return result;
}

EditResult MacroLibrary::RenameGroup(std::size_t group, std::string_view name) {
    if (group >= groups_.size()) {
        return refused(EditStatus::OutOfRange);
    }
    groups_[group].name = std::string(name);
    groupObject(group)[kGroupNameKey] = codeUnitName(name);
    return saved(group);
}

EditResult MacroLibrary::RenameMacro(std::size_t group, std::size_t macro, std::string_view name) {
    if (!hasMacro(group, macro)) {
        return refused(EditStatus::OutOfRange);
    }
    MacroEntry& entry = groups_[group].macros[macro];
    if (entry.forbidView) {
        return refused(EditStatus::Refused);
    }
    entry.name = std::string(name);
    macroObject(group, macro)[kMacroNameKey] = codeUnitName(name);
    return saved(macro);
}

EditResult MacroLibrary::DeleteGroup(std::size_t group) {
    if (group >= groups_.size()) {
        return refused(EditStatus::OutOfRange);
    }
    groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(group));
    Json& list = document_[kGroupsKey];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(group));
    return saved(group);
}

EditResult MacroLibrary::DeleteMacro(std::size_t group, std::size_t macro) {
    if (group >= groups_.size()) {
        return refused(EditStatus::OutOfRange);
    }
    if (groups_[group].macros.empty()) {
        return refused(EditStatus::Refused, kEmptyGroupMessage);
    }
    if (!hasMacro(group, macro)) {
        return refused(EditStatus::OutOfRange);
    }
    auto& macros = groups_[group].macros;
    macros.erase(macros.begin() + static_cast<std::ptrdiff_t>(macro));
    Json& list = groupObject(group)[kMacrosKey];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(macro));
    return saved(macro);
}

EditResult MacroLibrary::SetLoopMode(std::size_t group, std::size_t macro, std::string_view option,
                                     std::uint16_t repeatCount) {
    if (!hasMacro(group, macro)) {
        return refused(EditStatus::OutOfRange);
    }
    MacroSteps& steps = groups_[group].macros[macro].steps;
    if (option == kCycleTimes) {
        steps.rptType &= static_cast<std::uint8_t>(~kCountModeClears);
    } else if (option == kCycleUntilRelease || option == kCycleUntilClick) {
        const auto mode =
            option == kCycleUntilRelease ? LoopMode::WhileHeld : LoopMode::UntilClickedAgain;
        steps.rptType = static_cast<std::uint8_t>((steps.rptType & ~kRepeatModeClears) |
                                                  static_cast<std::uint8_t>(mode));
    } else {
        return refused(EditStatus::Refused);
    }
    steps.macRpt = repeatCount;
    storeSteps(group, macro);
    return saved(macro);
}

EditResult MacroLibrary::InsertStep(std::size_t group, std::size_t macro, std::size_t position,
                                    const StepInsert& step) {
    if (!hasMacro(group, macro)) {
        return refused(EditStatus::OutOfRange);
    }
    MacroSteps& s = groups_[group].macros[macro].steps;
    if (s.num >= kMaxMacroSteps) {
        return refused(EditStatus::Refused, kStepLimitMessage);
    }
    if (!insertStep(s, position, step)) {
        return refused(EditStatus::OutOfRange);
    }
    storeSteps(group, macro);
    return saved(position);
}

EditResult MacroLibrary::DeleteStep(std::size_t group, std::size_t macro, std::size_t position) {
    if (!hasMacro(group, macro) || !deleteStep(groups_[group].macros[macro].steps, position)) {
        return refused(EditStatus::OutOfRange);
    }
    storeSteps(group, macro);
    return saved(position);
}

EditResult MacroLibrary::ReplaceStep(std::size_t group, std::size_t macro, std::size_t position,
                                     const StepInsert& step) {
    if (!hasMacro(group, macro) ||
        !replaceStep(groups_[group].macros[macro].steps, position, step)) {
        return refused(EditStatus::OutOfRange);
    }
    storeSteps(group, macro);
    return saved(position);
}

EditResult MacroLibrary::StoreMacro(std::size_t group, std::size_t macro, const MacroEntry& entry) {
    if (!hasMacro(group, macro)) {
        return refused(EditStatus::OutOfRange);
    }
    if (entry.steps.num > kMaxMacroSteps) {
        return refused(EditStatus::Refused, kStepLimitMessage);
    }
    MacroEntry& stored = groups_[group].macros[macro];
    Json& object = macroObject(group, macro);
    // The name is rewritten only when it changed, so that stored code units survive as they are.
    if (!stored.forbidView && entry.name != stored.name) {
        stored.name = entry.name;
        object[kMacroNameKey] = codeUnitName(entry.name);
    }
    stored.steps = entry.steps;
    if (entry.bindings != stored.bindings) {
        stored.bindings = entry.bindings;
        if (entry.bindings.empty()) {
            object.erase(kBindKeysInfoKey);
        } else {
            object[kBindKeysInfoKey] = bindingsJson(entry.bindings);
        }
    }
    storeSteps(group, macro);
    return saved(macro);
}

const MacroEntry* MacroLibrary::FindMacro(std::string_view groupGuid,
                                          std::string_view macroGuid) const {
    const MacroEntry* found = nullptr; // the last match wins, as the download has it
    for (const MacroGroup& group : groups_) {
        if (group.guid != groupGuid) {
            continue;
        }
        for (const MacroEntry& entry : group.macros) {
            if (entry.guid == macroGuid) {
                found = &entry;
            }
        }
    }
    return found;
}

FileResult MacroLibrary::insertGroupObject(std::size_t position, Json group) {
    FileResult result;
    MacroGroup record;
    try {
        record = readMacroGroup(group, JsonPath());
    } catch (const std::exception& e) {
        result.status = FileStatus::Invalid;
        result.message = e.what();
        return result;
    }
    const std::optional<std::string> guid = guids_();
    if (!guid) {
        result.status = FileStatus::WriteFailed;
        result.message = std::string(kGuidFailedMessage);
        return result;
    }
    record.guid = *guid;
    group[kGroupGuidKey] = *guid;
    addForbidViewWhenMissing(group);
    for (Json& macro : group[kMacrosKey]) {
        addForbidViewWhenMissing(macro);
    }

    Json& list = document_[kGroupsKey];
    if (!list.is_array()) {
        list = Json::array();
    }
    const std::size_t at = std::min(position, groups_.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(group));
    groups_.insert(groups_.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));

    const SaveOutcome save = Save();
    result.keptAside = save.keptAside;
    if (!save.saved) {
        // Nothing is imported unless it is on disk too.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(at));
        result.status = FileStatus::WriteFailed;
        result.message = save.error;
    }
    return result;
}

EditResult MacroLibrary::removeAllGroups() {
    document_.erase(kGroupsKey);
    groups_.clear();
    return saved();
}

} // namespace glide::macros
