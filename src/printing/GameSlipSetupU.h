#pragma once
// Game slip set-ups: the printed form of a lottery's game slip (its fields, where each
// panel sits on the slip, where every number and extra mark sits inside a panel, and
// how a mark looks), so that tickets can be marked on real slips. One INI file per
// set-up in the folder "Printer setups" of the program folder. All distances are in
// one unit of the user's choosing, used throughout a set-up.
//
// Where things land on paper (the ticket printer follows exactly this):
// - A point's position on paper, in millimetres from the paper's top-left corner, is
//     X mm = (slip TopX + panel TopX + point X) * MultiplierX
//     Y mm = (slip TopY + panel TopY + point Y) * MultiplierY
//   for a number or a panel mark; an extra mark has no panel term:
//     X mm = (slip TopX + mark X) * MultiplierX, Y mm likewise.
//   So the multipliers say how many millimetres one set-up unit is: 1 means the
//   set-up is in millimetres, 10 centimetres, 25.4 inches. A multiplier of 0 or less
//   is unusable (the set-up editor refuses to save it).
// - A point is the CENTRE of its mark. The mark is MarkWidth * MultiplierX mm wide and
//   MarkHeight * MultiplierY mm high (set-up units, like every other distance).
// - MarkType (see TMarkType): 0 a filled rectangle, 1 a filled ellipse inside that
//   rectangle, 2 a filled rectangle with rounded corners of radius
//   MarkRadius * MultiplierX mm, 3 the text MarkLetter (its first character when
//   longer) drawn centred and scaled to fit the rectangle. Other values print as 0.
// - MarkTransparency is 0..100 per cent: 0 fully opaque black, 100 invisible; the
//   mark's alpha is (100 - MarkTransparency) / 100. Values outside are clamped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseStoreU.h"
#include "files/IniFileU.h"

namespace corvina::printing {

inline constexpr const char* SetupsFolderName = "Printer setups";
// What PRESETINFO's AppName must hold for a file to be a set-up of this program.
inline constexpr const char* SetupAppName = "Corvina Game Slip";
inline constexpr const char* SetupVersion = "1";

// Limits of the reader: a file above 4 MiB, or claiming more than these counts, is
// rejected, so a hostile file never makes the reader hold more than 4 * 99 * 99 number
// positions and 99 * 99 + 99 mark positions (under 50,000 points). Counts below 0 are
// rejected too.
inline constexpr uintmax_t MaxSetupFileBytes = 4u << 20; // larger files are not set-ups
inline constexpr int32_t MaxSetupFields = 4;
inline constexpr int32_t MaxSetupBalls = 99;
inline constexpr int32_t MaxSetupDrawn = 12;
inline constexpr int32_t MaxSetupPanels = 99;
inline constexpr int32_t MaxSetupMarks = 99; // panel marks per panel, and extra marks

enum class TMarkType : uint8_t { FilledRect = 0, FilledEllipse = 1, RoundedRect = 2, Letter = 3 };

struct TSlipPoint {
    double X = 0, Y = 0;
    bool operator==(const TSlipPoint&) const = default;
};
using TPointsList = std::vector<TSlipPoint>;

struct TSlipField {
    int32_t TotalBalls = 0, DrawnBalls = 0;
    bool operator==(const TSlipField&) const = default;
};

struct TPanelRecord {
    double TopX = 0, TopY = 0; // from the slip's top-left corner
    // Numbers[f][j - 1]: where number j of field f + 1 sits, from the panel's origin.
    std::vector<TPointsList> Numbers;
    TPointsList Marks; // the panel's own marks, from the panel's origin
    bool operator==(const TPanelRecord&) const = default;
};

// One set-up (a different record from the presets store's).
struct TPresetListRecord {
    std::string FileName; // full path
    std::string PresetName;
    int32_t TotalFields = 0;
    double TopX = 0, TopY = 0;
    double MultiplierX = 0, MultiplierY = 0;
    std::vector<TSlipField> Fields;
    int32_t TotalPanels = 0, TotalPanelMarks = 0, TotalExtraMarks = 0;
    std::vector<TPanelRecord> Panels;
    TPointsList ExtraMarks; // from the slip's top-left corner
    uint8_t MarkType = 0;
    int32_t MarkTransparency = 0;
    double MarkWidth = 0, MarkHeight = 0, MarkRadius = 0;
    std::string MarkLetter;
    bool operator==(const TPresetListRecord&) const = default;
};

// Reads a set-up file; null when any step of the reading fails. Counts are checked
// against the limits above; an integer or decimal that is missing, or whose text is
// not a number, reads as 0.
std::unique_ptr<TPresetListRecord> ReadSetup(const std::string& fileName);
// The same from an INI already in memory; `fileName` is only stored in the record.
std::unique_ptr<TPresetListRecord> ReadSetupFrom(const TIniFile& ini, const std::string& fileName);

// Why the record could not be read back as it is (counts that do not match the lists,
// values outside the reader's limits, a blank name, a number that is not finite);
// empty when it can.
std::string SetupProblem(const TPresetListRecord& setup);
// The set-up as an INI holding every key the reader reads.
TIniFile SetupIni(const TPresetListRecord& setup);
// Writes the set-up to the file, replacing it in one step (a failed write leaves the
// previous file as it was); creates the folder when missing. Reading the file gives
// the record back (with FileName = fileName). Raises ECorvinaError with SetupProblem's
// text, or the file system's message.
void WriteSetup(const TPresetListRecord& setup, const std::string& fileName);

// The store of the program: the readable set-ups of one folder, sorted by name without
// regard to case.
class TPrinterPresetsClass {
  public:
    TPrinterPresetsClass() = default;
    TPrinterPresetsClass(const TPrinterPresetsClass&) = delete;
    TPrinterPresetsClass& operator=(const TPrinterPresetsClass&) = delete;

    // Takes the folder (a trailing separator is added), creates it when missing, and
    // rescans.
    void Open(const std::string& folder);
    // Reads every "*.ini" file of the folder (extension compared without regard to
    // case); files that are not set-ups are left out without a message.
    void Rescan();
    const std::string& Folder() const { return SetupsFolder; }
    // Where a set-up of this name is stored: the name without the characters a file
    // name cannot hold (or "Noname"), plus ".ini", in Folder().
    std::string SetupFileName(const std::string& name) const;
    // Deletes the file and rescans; false when it could not be deleted (it then stays
    // listed).
    bool DeleteSetup(const std::string& fileName);

    TRecordStore<TPresetListRecord> Setups;

  private:
    std::string SetupsFolder;
};

} // namespace corvina::printing
