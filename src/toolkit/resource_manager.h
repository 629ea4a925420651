// Texts by id: a window registers itself as the text-query interface, and ReloadText asks it
// for the text (and tooltip) of every control that names a text id in its skin ("textid",
// "tooltipid"). Controls created later get their text from the interface as they are
// attached. UI thread only.
#pragma once

#include <optional>

#include <QString>

namespace glide::toolkit {

class ControlUI;
class PaintManagerUI;
class Toolkit;

// What the kind of a text query is: the control's text or its tooltip.
inline constexpr QLatin1StringView kTextQueryText{"text"};
inline constexpr QLatin1StringView kTextQueryToolTip{"tooltip"};

class IQueryControlText {
public:
    // The text for `id` of kind `type` (kTextQueryText or kTextQueryToolTip), or nullopt to
    // leave the control's text as it is.
    virtual std::optional<QString> QueryControlText(const QString& id, const QString& type) = 0;

protected:
    ~IQueryControlText() = default;
};

class ResourceManager {
public:
    explicit ResourceManager(Toolkit& toolkit) : toolkit_(toolkit) {}

    // The interface asked by ReloadText; nullptr for none. Not owned; a window that registers
    // itself unregisters on destruction.
    void SetTextQueryInterface(IQueryControlText* query) { query_ = query; }
    [[nodiscard]] IQueryControlText* GetTextQueryInterface() const { return query_; }
    // Clears the interface when it is `query` (called by windows as they go).
    void Forget(IQueryControlText* query);

    // Asks the interface for the texts of every control and the title of every window.
    void ReloadText();
    // The same for one control and its children.
    void ApplyText(ControlUI& control) const;
    // The title of the window of `pm` from the text id its skin names ("titleid"); the window
    // keeps its title when there is none or the interface has no text for it.
    void ApplyTitle(PaintManagerUI& pm) const;

private:
    Toolkit& toolkit_;
    IQueryControlText* query_ = nullptr;
};

} // namespace glide::toolkit
