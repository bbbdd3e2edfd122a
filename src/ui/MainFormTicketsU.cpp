#include "ui/MainFormU.h"

namespace corvina::ui {

// Interim body, replaced by the feature's own implementation.
void TMForm::PrintTicketsCommand() {}

} // namespace corvina::ui
