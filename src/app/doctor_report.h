// What `glidectl doctor` finds, for the window: shown from the user guide button while no
// mouse is found.
#pragma once

#include <filesystem>

#include <QString>

namespace glide::toolkit {
class WindowImplBase;
}

namespace glide::app {

// The doctor's problems for the data folder `programFolder` (the one holding res/), else its
// notes, one line each with its fix, as glidectl prints them; what is in order is left out.
// Bluetooth is left out too: the daemon's answer could keep the window waiting, and the
// window's Bluetooth view tells its state. Reads files only (a few milliseconds); UI thread.
QString doctorReport(const std::filesystem::path& programFolder);

// The report in an information box of `parent` titled `title`, its button captioned
// `caption`, sized to its lines.
void showDoctorReport(toolkit::WindowImplBase* parent, const QString& title, const QString& caption,
                      const std::filesystem::path& programFolder);

} // namespace glide::app
