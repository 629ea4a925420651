// The control classes the skin format knows, by XML element name ("Button", "Option", ...).
// UI thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace glide::toolkit {

class ControlUI;

// A new control of the class named by `xmlClass` (letter case ignored), or nullptr for a name
// the toolkit does not know. The caller owns it.
[[nodiscard]] ControlUI* CreateBuiltinControl(const QString& xmlClass);

// Every XML class name the toolkit knows, in alphabetical order (for documentation and tests).
[[nodiscard]] QStringList BuiltinControlClasses();

} // namespace glide::toolkit
