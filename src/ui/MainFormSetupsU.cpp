#include "ui/MainFormU.h"

namespace corvina::ui {

// Interim body, replaced by the feature's own implementation.
void TMForm::PrintSetupCommand() {}

} // namespace corvina::ui
