#pragma once
#include <QString>

namespace corvina::ui {

// "Corvina 1.8.3b": the main window's caption.
QString ProductCaption();
// "Corvina 1.8.3": the application title, also the title of message boxes.
QString ApplicationTitle();

} // namespace corvina::ui
