/*
 * Turns the list of present mice into chips inside the skin's strip. show() needs the paint
 * manager from attach() and returns at once without it; it rebuilds the chips from the item XML
 * only when their number differs, then writes option, picture, texts and charging mark into each.
 * The indexed name it gives an option is what chipIndex() later turns back into a place in the
 * list when a click names its sender.
 */
#include "app/mouse_switcher.h"

#include "config/pages/notify_table.h"
#include "toolkit/container.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/option.h"
#include "util/log.h"

#include <algorithm>

#include <QFile>

namespace glide::app {

namespace {

// show() appends the index, counted from 0, and chipIndex() reads it back, so the third chip is
// mouse_choice_2 and stands for chips[2].
constexpr QLatin1StringView kChoicePrefix{"mouse_choice_"};

} // namespace

std::optional<int> MouseSwitcher::chipIndex(const QString& senderName) {
    return config::pages::familyIndex(senderName, kChoicePrefix, kMaxChips);
}

QString MouseSwitcher::itemXml() {
    // A failed read leaves the cache empty, so the next call tries the file again; after a good
    // read the kept text is returned without touching the disk.
    if (itemXml_.isEmpty() && pm_ != nullptr) {
        QFile f(pm_->GetResourcePath() + QStringLiteral("/mouse_switch_item.xml"));
        if (f.open(QIODevice::ReadOnly)) {
            itemXml_ = QString::fromUtf8(f.readAll());
        } else {
            util::debugLog("mouse_switch_item.xml cannot be read\n");
        }
    }
    return itemXml_;
}

void MouseSwitcher::show(const std::vector<MouseChip>& chips, const QString& chargingText) {
    if (pm_ == nullptr) {
        return;
    }
    auto* strip = toolkit::ControlCast<toolkit::ContainerUI>(
        pm_->FindControl(QStringLiteral("mouse_switcher")));
    if (strip == nullptr) {
        return;
    }
    strip->SetVisible(chips.size() > 1);
    // A lone mouse gives 0, which empties the strip instead of leaving one chip; 3 mice give 3 and
    // 20 give 16.
    const std::size_t shown = chips.size() > 1 ? std::min<std::size_t>(chips.size(), kMaxChips) : 0;
    // The chips are filled in place while the mice stay the same ones: a chip may be the
    // sender of the click that is being handled.
    if (static_cast<std::size_t>(strip->GetCount()) != shown) {
        strip->RemoveAll();
        itemXml_.clear(); // the skin may have changed since
        const QString xml = itemXml();
        for (std::size_t i = 0; i < shown; ++i) {
            toolkit::DialogBuilder builder;
            if (builder.CreateFromString(xml, nullptr, pm_, strip) == nullptr) {
                return;
            }
        }
    }
    // Tab reaches the chips where they stand, at the top of the device card, not after every
    // control built before them: they follow the tab stop before the strip.
    QWidget* before = strip->previousInFocusChain();
    // The focus chain is a ring, so the walk ends at the strip itself when no other widget takes
    // Tab. Then the first chip keeps its place, and the later ones are still chained behind it
    // through before.
    while (before != nullptr && before != strip && (before->focusPolicy() & Qt::TabFocus) == 0) {
        before = before->previousInFocusChain();
    }
    for (std::size_t i = 0; i < shown && i < static_cast<std::size_t>(strip->GetCount()); ++i) {
        const MouseChip& chip = chips[i];
        toolkit::ControlUI* item = strip->GetItemAt(static_cast<int>(i));
        const QString battery =
            chip.battery >= 0 ? QStringLiteral("%1 %").arg(chip.battery) : QStringLiteral("--");
        QString tip = chip.name + QStringLiteral("\n") + chip.connection +
                      QStringLiteral(" \u00B7 ") + battery;
        if (chip.charging) {
            tip += QStringLiteral(" \u00B7 ") + chargingText;
        }
        const QString choiceName = kChoicePrefix + QString::number(i);
        // A freshly built chip still has the plain name from the XML; one filled earlier was
        // renamed below, so it takes the indexed name to find it again.
        toolkit::ControlUI* option = item->FindSubControl(QStringLiteral("mouse_choice"));
        if (auto* choice = toolkit::ControlCast<toolkit::OptionUI>(
                option != nullptr ? option : item->FindSubControl(choiceName))) {
            choice->SetName(choiceName);
            if (before != nullptr && before != strip && before != choice) {
                QWidget::setTabOrder(before, choice);
            }
            before = choice;
            choice->Selected(chip.selected, false);
            choice->SetToolTip(tip);
        }
        toolkit::ControlUI* picture = item->FindSubControl(QStringLiteral("mouse_choice_picture"));
        if (picture != nullptr && !chip.picture.isEmpty() &&
            QFile::exists(pm_->GetResourcePath() + QLatin1Char('/') + chip.picture)) {
            // For a picture control with a fixed size of 60 by 40 this gives dest='0,0,60,40'.
            picture->SetBkImage(QStringLiteral("file='%1' dest='0,0,%2,%3'")
                                    .arg(chip.picture)
                                    .arg(picture->GetFixedWidth())
                                    .arg(picture->GetFixedHeight()));
        }
        if (toolkit::ControlUI* name = item->FindSubControl(QStringLiteral("mouse_choice_name"))) {
            name->SetText(chip.name);
        }
        if (toolkit::ControlUI* link = item->FindSubControl(QStringLiteral("mouse_choice_link"))) {
            link->SetBkImage(chip.linkIcon);
        }
        if (toolkit::ControlUI* state =
                item->FindSubControl(QStringLiteral("mouse_choice_state"))) {
            state->SetText(battery);
        }
        if (toolkit::ControlUI* mark =
                item->FindSubControl(QStringLiteral("mouse_choice_charging"))) {
            mark->SetVisible(chip.charging);
        }
    }
}

} // namespace glide::app
