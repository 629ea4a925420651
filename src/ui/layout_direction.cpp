// The direction of the whole application follows its language; kept apart from the reading
// of language files, which needs QtCore alone.
#include "ui/language.h"

#include <QGuiApplication>

namespace glide::ui {

void applyLayoutDirection(const LanguageTables& tables) {
    const Qt::LayoutDirection direction = tables.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    if (QGuiApplication::layoutDirection() != direction) {
        QGuiApplication::setLayoutDirection(direction);
    }
}

} // namespace glide::ui
