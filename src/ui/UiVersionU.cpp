// The product's name and version as the windows show them.
#include "UiVersionU.h"

namespace corvina::ui {

QString ProductCaption() {
    return QStringLiteral("Corvina 1.8.3b");
}
QString ApplicationTitle() {
    return QStringLiteral("Corvina 1.8.3");
}

} // namespace corvina::ui
