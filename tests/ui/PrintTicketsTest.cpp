// Printing tickets: the print window's choices and messages, and the slips it prints,
// turned back into pictures to check that every mark sits where the set-up says.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "core/nCkU.h"
#include "optimizer/ProgramU.h"
#include "ui/MainFormU.h"
#include "ui/PrintTicketsFormU.h"

// GoogleTest uses a PrintTo overload declared for a type to show QString values in failed
// expectations, instead of dumping their raw bytes.
void PrintTo(const QString& text, std::ostream* os);

using namespace corvina;
using namespace corvina::ui;
using TSetup = printing::TPresetListRecord;

namespace {

// In centimetres (multipliers 10): number j of panel p at (1 + 1.5 (j - 1), 1 + 5 p)
// from the slip's origin (1, 2); the panel's mark at (17, 1), the extra mark at
// (0.5, 0.5). Marks are 6 mm squares, 15 mm apart.
std::unique_ptr<TSetup> TestSetup(const std::string& name, int balls, int panels) {
    // Each call builds a fresh set-up, so the same test can add several with different ball counts
    // under different names.
    auto s = std::make_unique<TSetup>();
    s->PresetName = name;
    s->TotalFields = 1;
    s->Fields = {{balls, 3}};
    s->TopX = 1;
    s->TopY = 2;
    s->MultiplierX = s->MultiplierY = 10;
    s->TotalPanels = panels;
    s->TotalPanelMarks = s->TotalExtraMarks = 1;
    for (int p = 0; p < panels; ++p) {
        printing::TPanelRecord panel;
        // Panel p, counted from 0, starts 5 cm below the one before it. Every number and mark
        // inside a panel is placed relative to this offset.
        panel.TopY = 5.0 * p;
        panel.Numbers.resize(1);
        for (int j = 1; j <= balls; ++j) panel.Numbers[0].push_back({1 + 1.5 * (j - 1), 1});
        panel.Marks = {{17, 1}};
        s->Panels.push_back(panel);
    }
    // One extra mark, placed once per slip from the slip's origin rather than from a panel.
    s->ExtraMarks = {{0.5, 0.5}};
    s->MarkWidth = s->MarkHeight = 0.6;
    s->MarkRadius = 0.1;
    s->MarkLetter = "X";
    return s;
}

// Paper millimetres of the test set-up's positions.
double NumberX(int j) {
    // The slip origin's x (1) plus the number's x, in millimetres. For example, j = 3 gives (1 + 1
    // + 3) * 10 = 50 mm.
    return (1 + 1 + 1.5 * (j - 1)) * 10;
}
double PanelY(int panel) {
    // Panels here are counted from 1, unlike p in TestSetup. Panel 2 gives (2 + 5 + 1) * 10 = 80
    // mm: the origin's y, the panel's TopY, then the number's y.
    return (2 + 5.0 * (panel - 1) + 1) * 10;
}

// In rank order, the order of the best covering.
const int8_t TestBlocks[][3] = {{1, 2, 3}, {1, 5, 10}, {2, 6, 9}, {4, 5, 6}, {7, 8, 9}};

// Every test starts from a new program on the same host, with the host's dialogs scripted.
struct TPrintTicketsTest : ::testing::Test {
    TQtHost Host;
    std::unique_ptr<TProgram> Program;

    void SetUp() override {
        // Scripted dialogs let the tests queue answers and read what was shown, instead of waiting
        // for a user.
        Host.Dialogs().SetScripted(true);
        Program = std::make_unique<TProgram>(Host, std::string{}, 12345);
    }

    void LoadCovering() {
        // Ten points in blocks of three, as in TestBlocks, whose numbers all lie within 1..10.
        ASSERT_TRUE(Program->Cover.SetBlockParameters(10, 3));
        for (const auto& block : TestBlocks) Program->Cover.AddBlock(BlockRank(block, 10, 3));
        // Stored as the best covering, which the form prints unless "current" is chosen. Later
        // block removals change only the current one.
        Program->Cover.StoreBest();
    }

    static QString Text(QWidget& form, const char* label) {
        return form.findChild<QLabel*>(QString::fromLatin1(label))->text();
    }
    static QPushButton* Button(QWidget& form, const char* name) {
        return form.findChild<QPushButton*>(QString::fromLatin1(name));
    }
};

// Darkest grey value in the square of half-size `r` around (x, y).
int Darkest(const QImage& page, double xMm, double yMm, int r) {
    // The rendered page is A4, 210 mm wide, so the image width gives pixels per millimetre: about
    // 1.97 at 413 px.
    const double perMm = page.width() / 210.0;
    // Rounded to the nearest pixel. For example, 50 mm becomes 98.8, which truncates to pixel 98.
    const int cx = static_cast<int>(xMm * perMm + 0.5), cy = static_cast<int>(yMm * perMm + 0.5);
    // Grey runs from 0 (black) to 255 (white). A square lying wholly off the page stays 255, since
    // invalid pixels are skipped.
    int darkest = 255;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if (page.valid(x, y)) darkest = std::min(darkest, qGray(page.pixel(x, y)));
    return darkest;
}

} // namespace

TEST_F(TPrintTicketsTest, WithoutSetUpsItSaysWhereToMakeOne) {
    LoadCovering();
    TPrintTicketsForm form(*Program, Host);
    EXPECT_EQ(Text(form, "lblMessage"),
              QStringLiteral("There are no game slip set-ups yet. Make one with Printing \u2192 "
                             "Print Tickets Manager Setup."));
    // While there is no set-up, every way out stays disabled; only Close works.
    for (const char* name : {"btnPrint", "btnPreview", "btnSavePdf"})
        EXPECT_FALSE(Button(form, name)->isEnabled()) << name;
    EXPECT_TRUE(Button(form, "btnClose")->isEnabled());
}

TEST_F(TPrintTicketsTest, SetUpAndCoveringChoicesRelayTheLayout) {
    LoadCovering();
    Program->PrinterSetups.Setups.AddRecord(TestSetup("Eight balls", 8, 3));
    Program->PrinterSetups.Setups.AddRecord(TestSetup("Ten balls", 10, 3));
    // The current covering moves on without the last block; the best one keeps it.
    Program->Cover.RemoveBlock(5, false);

    TPrintTicketsForm form(*Program, Host);
    auto* setups = form.findChild<QComboBox*>(QStringLiteral("cbSetup"));
    ASSERT_EQ(setups->count(), 2);
    // The first set-up added is the one chosen when the form opens. Its eight balls cannot hold
    // block {1, 5, 10}, hence the message.
    EXPECT_EQ(setups->currentText(), QStringLiteral("Eight balls"));
    EXPECT_EQ(Text(form, "lblMessage"),
              QStringLiteral("Block 2 holds the number 10, which is not on field 1 of the slip "
                             "(numbers 1 to 8)."));
    // A layout error also disables saving.
    EXPECT_FALSE(Button(form, "btnSavePdf")->isEnabled());

    // Choosing the ten-ball set-up lays the slips out again and clears the message.
    setups->setCurrentIndex(1);
    EXPECT_TRUE(form.Layout().Ok());
    // Five blocks at three panels a slip need two slips, the second one part empty.
    EXPECT_EQ(Text(form, "lblSummary"), QStringLiteral("5 block(s) on 2 slip(s) of 3 panel(s)."));
    EXPECT_EQ(Text(form, "lblMessage"), QString());
    EXPECT_TRUE(Button(form, "btnSavePdf")->isEnabled());

    // The current covering lacks the removed block, leaving four blocks. That still needs two
    // slips.
    form.findChild<QRadioButton*>(QStringLiteral("rbCurrent"))->setChecked(true);
    EXPECT_EQ(setups->currentText(), QStringLiteral("Ten balls"));
    EXPECT_EQ(Text(form, "lblSummary"), QStringLiteral("4 block(s) on 2 slip(s) of 3 panel(s)."));

    // Under "My numbers" 11..20 the tickets carry those numbers, which this slip lacks.
    Program->Settings.v = 10;
    for (int n = 11; n <= 20; ++n) Program->Settings.Selected[static_cast<size_t>(n)] = true;
    // Refresh reads the settings again. Block 1's first point now prints as 11, past the slip's
    // ten numbers.
    form.Refresh();
    EXPECT_EQ(Text(form, "lblMessage"),
              QStringLiteral("Block 1 holds the number 11, which is not on field 1 of the slip "
                             "(numbers 1 to 10)."));
}

// The one the issue asks for: print to PDF, rasterise, and look at the marks. Each
// way out (Save PDF, Print, Preview) goes through its scripted dialog into a PDF.
TEST_F(TPrintTicketsTest, PrintedSlipsCarryTheMarksWhereTheSetUpSays) {
    // An empty result means the program is not on the search path, and the picture checks are
    // skipped.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    LoadCovering();
    Program->PrinterSetups.Setups.AddRecord(TestSetup("Ten balls", 10, 3));
    // A reference, so each case below edits the stored set-up that a newly built form reads.
    TSetup& setup = *Program->PrinterSetups.Setups.GetRecord(1);

    // A marked centre's grey must lie strictly between darkAbove and darkBelow. A darkAbove of -1
    // sets no lower bound, since grey never goes below 0. The semi-transparent ellipse is expected
    // mid-grey, between 110 and 200.
    struct {
        const char* button;
        uint8_t markType;
        int transparency;
        int darkBelow, darkAbove; // the grey of a marked centre
    } cases[] = {{"btnSavePdf", printing::MarkRectangle, 0, 80, -1},
                 {"btnPrint", printing::MarkEllipse, 60, 200, 110},
                 {"btnPreview", printing::MarkRoundRect, 0, 80, -1},
                 {"btnSavePdf", printing::MarkLetter, 0, 100, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << ", mark type " << int(c.markType));
        setup.MarkType = c.markType;
        setup.MarkTransparency = c.transparency;
        // A new form for each case, so the mark type and transparency just set are the ones
        // printed.
        TPrintTicketsForm form(*Program, Host);
        ASSERT_TRUE(form.Layout().Ok()) << form.Layout().Error;

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("tickets.pdf"));
        Host.Dialogs().ClearShown();
        // The queued path answers the file dialog that the button opens, whichever of the three
        // buttons it is.
        Host.Dialogs().QueueText(pdf);
        Button(form, c.button)->click();
        // No answer left over shows that the button did open its dialog.
        ASSERT_EQ(Host.Dialogs().PendingAnswers(), 0);
        ASSERT_TRUE(QFileInfo::exists(pdf));

        QProcess run;
        // At 50 dpi in grey, pdftoppm writes one PGM image per page, named from the "page" prefix.
        run.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"),
                             pdf, dir.filePath(QStringLiteral("page"))});
        ASSERT_TRUE(run.waitForFinished(60000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        const QStringList pages =
            QDir(dir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
        // Each slip is one page.
        ASSERT_EQ(pages.size(), 2); // five blocks, three panels a slip
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(testing::Message() << "slip " << s + 1);
            const QImage page(dir.filePath(pages[s]));
            ASSERT_FALSE(page.isNull());
            // 210 mm and 297 mm at 50 dpi come to about 413.4 by 584.6 pixels.
            EXPECT_NEAR(page.width(), 413, 2); // A4 at 50 dpi
            EXPECT_NEAR(page.height(), 585, 2);
            auto expectMarked = [&](double x, double y, bool marked, const char* what) {
                SCOPED_TRACE(testing::Message() << what << " at " << x << ", " << y);
                if (!marked) {
                    // An unmarked place must be light across a 9 by 9 square, so a mark drawn a
                    // few pixels off would still fail here.
                    EXPECT_GT(Darkest(page, x, y, 4), 200);
                    return;
                }
                // Filled marks are read over the 3 by 3 pixels at the centre, a letter mark over 5
                // by 5.
                const int grey = Darkest(page, x, y, c.markType == printing::MarkLetter ? 2 : 1);
                EXPECT_LT(grey, c.darkBelow);
                EXPECT_GT(grey, c.darkAbove);
            };
            for (int panel = 1; panel <= 3; ++panel) {
                // For example, slip 2, panel 3 gives block 6, past the five blocks, so that panel
                // stays blank.
                const int block = s * 3 + panel; // 1-based in the covering
                const bool used = block <= 5;
                for (int j = 1; j <= 10; ++j) {
                    const bool marked =
                        used && std::count(TestBlocks[block - 1], TestBlocks[block - 1] + 3, j);
                    expectMarked(NumberX(j), PanelY(panel), marked, "number");
                }
                // The panel mark is at (1 + 17) * 10 = 180 mm and appears only on a panel that
                // holds a block.
                expectMarked((1 + 17) * 10, PanelY(panel), used, "panel mark");
            }
            // The extra mark, at 15 mm by 25 mm, is expected on every slip.
            expectMarked((1 + 0.5) * 10, (2 + 0.5) * 10, true, "extra mark");
        }
    }
}

TEST_F(TPrintTicketsTest, TheCommandFollowsTheCovering) {
    // A program folder of its own, so that the set-ups are looked for below it.
    QTemporaryDir programFolder;
    // This replaces the program from SetUp. The main form below is built on it.
    Program = std::make_unique<TProgram>(Host, programFolder.path().toStdString(), 12345);
    TMForm main(*Program, Host);
    auto* action = main.findChild<QAction*>(QStringLiteral("actPrintTickets"));
    ASSERT_TRUE(action);
    // The command stays disabled until the run state says there has been a run.
    EXPECT_FALSE(action->isEnabled()); // nothing to print before a run

    main.RefreshRunState(rsPaused);
    EXPECT_TRUE(action->isEnabled());
    // With no covering loaded, the command shows one message and opens no form.
    action->trigger();
    ASSERT_EQ(Host.Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Text,
              QStringLiteral("There is no covering to print yet: optimize or import one."));
    EXPECT_FALSE(main.findChild<TPrintTicketsForm*>());

    LoadCovering();
    action->trigger();
    // The opened form is a child of the main window, so findChild finds it.
    auto* form = main.findChild<TPrintTicketsForm*>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Layout().Blocks, 5);
    const QString setups = QString::fromStdString(Program->PrinterSetups.Folder());
    // The set-ups folder lies under the program folder given to TProgram.
    EXPECT_TRUE(setups.startsWith(QDir(programFolder.path()).filePath("Printer setups")))
        << setups.toStdString();
    form->close();
}
