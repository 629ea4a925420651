#include "app/doctor_report.h"

#include "doctor/doctor.h"
#include "ui/popups/popups.h"
#include "util/data_folder.h"

#include <algorithm>

#include <QRect>
#include <QStringList>

namespace glide::app {

QString doctorReport(const std::filesystem::path& programFolder) {
    doctor::Environment env;
    env.dataRoot = programFolder;
    env.shippedRoot = util::defaultDataLocation(programFolder).shippedRoot;
    env = doctor::liveEnvironment(std::move(env));
    env.bluetooth = nullptr;
    // What stands between the user and the mouse: the problems, else what is worth knowing.
    // What is in order is left to glidectl doctor.
    const std::vector<doctor::Finding> all = doctor::runDoctor(env);
    const doctor::Status shown =
        doctor::anyProblem(all) ? doctor::Status::Problem : doctor::Status::Info;
    std::vector<doctor::Finding> some;
    std::copy_if(all.begin(), all.end(), std::back_inserter(some),
                 [&](const doctor::Finding& f) { return f.status == shown; });
    return QString::fromStdString(doctor::formatText(some)).trimmed();
}

void showDoctorReport(toolkit::WindowImplBase* parent, const QString& title, const QString& caption,
                      const std::filesystem::path& programFolder) {
    const QString text = doctorReport(programFolder);
    ui::CMsgWnd* box = ui::ShowInfoBox(parent, title, text, caption);
    if (box == nullptr) {
        return;
    }
    // The box's skin fits a sentence; the report's lines (wrapped at about 80 characters)
    // get the room they need, up to what a small screen holds.
    constexpr int kWidth = 720;
    constexpr int kCharsPerLine = 80;
    constexpr int kLineHeight = 19;
    constexpr int kFrame = 170; // title, padding, button row
    constexpr int kMaxHeight = 560;
    int lines = 0;
    for (const QString& line : text.split(u'\n')) {
        lines +=
            std::max<int>(1, static_cast<int>((line.size() + kCharsPerLine - 1) / kCharsPerLine));
    }
    const QRect was = box->GetWindowRect();
    const int height = std::min(kMaxHeight, std::max(was.height(), kFrame + lines * kLineHeight));
    box->MoveWindow(QRect(was.x(), was.y(), std::max(was.width(), kWidth), height));
    box->CenterWindow();
}

} // namespace glide::app
