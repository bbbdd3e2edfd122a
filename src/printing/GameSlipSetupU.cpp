#include "printing/GameSlipSetupU.h"

namespace corvina::printing {

// Interim bodies: the reader and the store's scan arrive with the set-up manager.
std::unique_ptr<TPresetListRecord> ReadSetup(const std::string&) {
    return nullptr;
}

void TPrinterPresetsClass::Open(const std::string& folder) {
    SetupsFolder = folder;
    Rescan();
}

void TPrinterPresetsClass::Rescan() {
    Setups.Clear();
}

} // namespace corvina::printing
