// The macro page: the tree of macro groups and their macros ("tre_Macro_GroupDisplay", nodes
// from node.xml and node2.xml), the steps of the selected macro ("list_Macro_KeyDisplay",
// rows from listitem.xml), its loop mode and repeat count, the buttons that add groups and
// macros, import and export groups, insert and delete steps, the panel of the buttons bound to
// the macro (rows from listBindkeys.xml), the tree menus, inline renaming, the "ToSave"
// marks of the macros whose changes have not reached the mouse yet, and the recording of a
// macro from the keyboard ("btn_Macro_Record", the source named by "lab_Macro_RecordSource").
// Every change is stored in the library at once; a change of a macro that buttons use marks
// it for sending.
//
// A macro is known by its group's GUID and its place in the group (GUIDs of imported macros
// repeat). UI thread only; the controls are found by name in the main window's paint manager
// and the ones a skin leaves out are skipped.
#pragma once

#include "config/pages/notify_table.h"
#include "keys/key_catalogue.h"
#include "keys/key_source.h"
#include "macros/macro_files.h"
#include "macros/macro_library.h"
#include "macros/macro_recorder.h"
#include "macros/pages/macro_page_host.h"
#include "toolkit/control.h"
#include "toolkit/paint_manager.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QString>

namespace glide::toolkit {
class ListUI;
class TreeNodeUI;
class TreeViewUI;
} // namespace glide::toolkit

namespace glide::macros::pages {

// The notification of a key a recording takes from the window ("Recording_KeyUp").
inline constexpr QLatin1StringView kRecordingKey{"Recording_KeyUp"};

// A text of the language's "Macro" table by key ("Tip", "SelMacro", ...); the key itself when
// the table has none.
using MacroTexts = std::function<QString(const QString& key)>;

class MacroPage {
public:
    // Every reference must outlive the page.
    // `files` are the library's files (the reset takes the factory set and keeps a backup).
    MacroPage(MacroLibrary& library, MacroLibraryFiles files, const keys::KeyCatalogue& keys,
              MacroPageHost& host);
    MacroPage(const MacroPage&) = delete;
    MacroPage& operator=(const MacroPage&) = delete;

    // The page's controls exist (first build, skin switch): the tree and the list are built,
    // the selection and the marks shown again. `skinFolder` holds node.xml and the other rows.
    void attach(toolkit::PaintManagerUI& pm, const QString& skinFolder);
    void setTexts(MacroTexts texts);
    // Handles a notification of the page; returns whether it took it.
    bool Notify(toolkit::TNotifyUI& msg);

    // The library may have changed (the page was opened, WM_MacroRefresh): the bindings are
    // recounted and the page shows the library again, keeping selection and marks.
    void refresh();
    // The keyboard layout changed: the key names of the steps again.
    void redrawKeyNames();

    // State, for the main window and tests.
    [[nodiscard]] int selectedGroup() const { return group_; }
    [[nodiscard]] int selectedMacro() const { return macro_; }
    [[nodiscard]] int insertMode() const { return insertMode_; }
    [[nodiscard]] bool downloadDue() const { return downloadDue_; }
    [[nodiscard]] bool isMarked(std::size_t group, std::size_t macro) const;
    // Selects a group (macro -1) or a macro as a click on its node does.
    void select(int group, int macro);

    // Recording (macro_page_record.cpp). While one runs, its source; nullopt otherwise.
    [[nodiscard]] std::optional<RecordSource> recording() const { return recordSource_; }
    // Ends a running recording as the button does; what was recorded is stored.
    void stopRecording();
    // A key event of the keyboards (RecordSource::AllKeyboards).
    void recordKey(const keys::KeyEvent& event);
    // Stores a recording that ended while an apply read the library, once it is free (the
    // host calls it when an apply has ended).
    void storeRecording();
    // The longest a recording runs.
    static constexpr int kRecordLimitMs = 5 * 60 * 1000;

private:
    using Route = config::pages::NotifyRoute<MacroPage>;
    static std::span<const Route> routes();

    // Handlers (macro_page.cpp).
    void onRecord(toolkit::TNotifyUI& msg, int);
    void onAddGroup(toolkit::TNotifyUI& msg, int);
    void onAddMacro(toolkit::TNotifyUI& msg, int);
    void onImport(toolkit::TNotifyUI& msg, int);
    void onExport(toolkit::TNotifyUI& msg, int);
    void onSend(toolkit::TNotifyUI& msg, int);
    void onLoopOption(toolkit::TNotifyUI& msg, int);
    void onInsertMenu(toolkit::TNotifyUI& msg, int);
    void onInsertMode(toolkit::TNotifyUI& msg, int);
    void onDeleteStep(toolkit::TNotifyUI& msg, int);
    void onModifyStep(toolkit::TNotifyUI& msg, int);
    void onNodeMenu(toolkit::TNotifyUI& msg, int);
    void onTreeMenu(toolkit::TNotifyUI& msg, int);
    void onMenuItem(toolkit::TNotifyUI& msg, int);
    void onTreeSelect(toolkit::TNotifyUI& msg, int);
    void onNodeDoubleClick(toolkit::TNotifyUI& msg, int);
    void onRenameDone(toolkit::TNotifyUI& msg, int);
    void onRepeatTyped(toolkit::TNotifyUI& msg, int);
    void onRepeatDone(toolkit::TNotifyUI& msg, int);
    void onStepPopupClosed(toolkit::TNotifyUI& msg, int);
    void onRefresh(toolkit::TNotifyUI& msg, int);
    void onRecordingKey(toolkit::TNotifyUI& msg, int);

    // Recording (macro_page_record.cpp).
    enum class RecordStop { User, Limit, TimeUp };
    void startRecording();
    void stopRecording(RecordStop reason);
    void recordEvent(int message, std::uint32_t scan, std::int64_t timeMs);
    // The record button's check and the source label follow the recording.
    void showRecording();
    [[nodiscard]] static bool isRecordingNote(const toolkit::TNotifyUI& msg);

    // Actions shared by buttons and menus (macro_page_actions.cpp).
    void deleteGroup(int group);
    void deleteMacro(int group, int macro);
    void importGroup(std::size_t position);
    void exportGroup(int group);
    void resetLibrary();
    void startRename(int group, int macro);
    void storeStep(int mode, const StepRecord& step);
    // After a change of macro (group, macro): the mark and the download due when buttons use
    // it; `sendNow` downloads at once instead.
    void changed(int group, int macro, bool sendNow = false);
    // Starts the download; when it starts, every mark goes.
    bool send();
    // Shows a refusal of the library; true when `result` is done.
    bool accepted(const EditResult& result);
    void tip(const QString& textKey);
    [[nodiscard]] bool editable() const;

    // What the controls show (macro_page_view.cpp).
    void buildTree();
    void showSelection();
    void showSteps();
    // Appends the row of step `index` of `steps` to the step list; false when no row can be
    // built.
    bool appendStepRow(toolkit::ListUI& list, const MacroSteps& steps, int index);
    void showLoopMode();
    void showBindings();
    void showMarks();
    [[nodiscard]] toolkit::ControlUI* buildPiece(const QString& file, QString& cache);
    [[nodiscard]] toolkit::TreeNodeUI* macroNode(int group, int macro) const;
    // The group and macro of a tree node (macro -1 for a group node); nullopt for another
    // control.
    [[nodiscard]] std::optional<std::pair<int, int>>
    nodePlace(const toolkit::ControlUI* node) const;
    [[nodiscard]] const MacroEntry* selectedEntry() const;
    [[nodiscard]] int selectedRow() const;
    void selectRow(int row);
    [[nodiscard]] QString text(const char* key) const;
    template <class T = toolkit::ControlUI> [[nodiscard]] T* find(const char* name) const {
        return pm_ != nullptr ? toolkit::ControlCast<T>(pm_->FindControl(QLatin1String(name)))
                              : nullptr;
    }

    MacroLibrary& library_;
    MacroLibraryFiles files_;
    const keys::KeyCatalogue& keys_;
    MacroPageHost& host_;
    toolkit::PaintManagerUI* pm_ = nullptr;
    QString skinFolder_;
    MacroTexts texts_;
    QString nodeXml_, macroNodeXml_, rowXml_, bindRowXml_;

    // The selection: group by GUID and place, macro by place (-1: none).
    std::string groupGuid_;
    int group_ = -1;
    int macro_ = -1;
    int insertMode_ = 0;
    bool downloadDue_ = false;
    std::set<std::pair<std::string, std::string>> marks_; // (group GUID, macro GUID)
    std::vector<toolkit::TreeNodeUI*> groupNodes_;
    std::vector<std::vector<toolkit::TreeNodeUI*>> macroNodes_;
    // What a menu or the popup acts on once it answers.
    std::pair<int, int> menuTarget_{-1, -1};
    int editRow_ = -1;
    std::pair<int, int> renaming_{-1, -1};
    bool tookOtherChanges_ = false; // an edit's save took in another program's changes
    bool showing_ = false; // the page itself changes controls: their notifications are its own

    MacroRecorder recorder_;
    std::optional<RecordSource> recordSource_; // set while recording
    // A finished recording: the macro it belongs to, its steps and loop option.
    struct FinishedRecording {
        std::string groupGuid;
        int group = -1;
        int macro = -1;
        std::string macroGuid;
        MacroSteps steps;
        std::string_view loopOption;
    };
    std::string_view recordLoop_ = kCycleTimes;
    std::optional<FinishedRecording> finished_; // waits while an apply reads the library
};

} // namespace glide::macros::pages
