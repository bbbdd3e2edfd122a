// The desktop program's start-up pieces: the command line, the file named on it, and
// the screenshots mode.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <fstream>

#include "optimizer/ProgramU.h"
#include "ui/AppArgsU.h"
#include "ui/OpenFileU.h"
#include "ui/QtHostU.h"
#include "ui/ScreenshotsU.h"

using namespace corvina;
using namespace corvina::ui;

namespace {

// One command line and the result parsing should give; ErrorPart is a piece the error text must
// contain, and File and ScreenshotsDir are checked only for Run and Screenshots.
struct TArgsCase {
    std::vector<std::string> Args;
    TAppAction Action;
    std::string File, ScreenshotsDir, ErrorPart;
};

} // namespace

// The cases show the rules: --version and --help win over files and over an unknown option after
// them, toolkit options such as -platform take their value along, "--" turns what follows into a
// file name, and a second file or a bare --screenshots is an error.
TEST(AppArgs, ActionsFilesAndMistakes) {
    const TArgsCase cases[] = {
        {{}, TAppAction::Run, "", "", ""},
        {{"a.ini"}, TAppAction::Run, "a.ini", "", ""},
        {{"a.ini", "--version"}, TAppAction::Version, "", "", ""},
        {{"-h"}, TAppAction::Help, "", "", ""},
        {{"--help", "--bogus"}, TAppAction::Help, "", "", ""},
        // The toolkit's options and their values are not files.
        {{"-platform", "offscreen", "-style=Fusion", "-reverse", "b.ini"},
         TAppAction::Run,
         "b.ini",
         "",
         ""},
        {{"--", "--help"}, TAppAction::Run, "--help", "", ""},
        {{"--screenshots", "shots"}, TAppAction::Screenshots, "", "shots", ""},
        {{"--screenshots"}, TAppAction::Error, "", "", "--screenshots needs a folder"},
        {{"--v", "10"}, TAppAction::Error, "", "", "unknown option '--v'"},
        {{"a.ini", "b.ini"}, TAppAction::Error, "", "", "only one file"},
    };
    for (const TArgsCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Args));
        const TAppArgs parsed = ParseAppArgs(c.Args);
        EXPECT_EQ(parsed.Action, c.Action);
        // Errors are matched by substring only, and Help and Version results are not checked for
        // file names.
        if (c.Action == TAppAction::Error) {
            EXPECT_NE(parsed.Error.find(c.ErrorPart), std::string::npos) << parsed.Error;
        } else if (c.Action == TAppAction::Run || c.Action == TAppAction::Screenshots) {
            EXPECT_EQ(parsed.File, c.File);
            EXPECT_EQ(parsed.ScreenshotsDir, c.ScreenshotsDir);
        }
    }
    // The version text is the product name, the build's CORVINA_VERSION and a newline.
    EXPECT_EQ(AppVersionText(), std::string("Corvina ") + CORVINA_VERSION + "\n");
}

namespace {

// Counts the refreshes the core asks of the main window.
class TCountingView : public TMainView {
  public:
    int ParameterRefreshes = 0;
    void RefreshRunState(TRunState) override {}
    void RefreshParameterFrames() override { ++ParameterRefreshes; }
    void ShowReport(const TReportTexts&) override {}
    void ShowBlockCount(int) override {}
    void BiasGraphChanged() override {}
    void RefreshBestWindow() override {}
    void RefreshCurrentWindow() override {}
    void ResetBlockWindows() override {}
    void CloseBlockWindows() override {}
};

class OpenStartFileTest : public testing::Test {
  protected:
    // Host is declared before Program, so it exists when Program is built with it; View is
    // attached only in the body, once all members exist.
    OpenStartFileTest() : Program(Host, "", 1) {
        // Dialogs are scripted; the tests read the ones raised through Shown().
        Host.Dialogs().SetScripted(true);
        Host.SetView(&View);
    }
    // The destructor body runs before any member is destroyed, so the host drops its pointer to
    // View before View, the last-declared member, goes first.
    ~OpenStartFileTest() override { Host.SetView(nullptr); }

    TQtHost Host;
    TProgram Program;
    TCountingView View;
};

} // namespace

TEST_F(OpenStartFileTest, PresetIsLoadedWithoutAQuestion) {
    ASSERT_TRUE(OpenStartFile(CORVINA_TEST_DATA "/presets/Hand made.ini", Program, Host));
    const TMainSettings& s = Program.Settings;
    // The preset's covering values and ball count are taken over as written in the file.
    EXPECT_EQ((std::vector<int>{s.v, s.k, s.t, s.m, s.b}), (std::vector<int>{12, 5, 3, 4, 77}));
    EXPECT_EQ(s.Balls, 40);
    // Loading a preset raises no dialog and refreshes the parameter frames exactly once.
    EXPECT_TRUE(Host.Dialogs().Shown().empty());
    EXPECT_EQ(View.ParameterRefreshes, 1);
}

TEST_F(OpenStartFileTest, OtherFilesAreRefusedWithTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An INI of another program: the header names a different app.
    const std::string foreign = dir.filePath(QStringLiteral("other.ini")).toStdString();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is opened below.
    std::ofstream(foreign) << "[PROGRAM]\napp=XX\npresetname=x\n[COVERING]\nv=9\nk=3\nt=2\nm=2\n";
    const std::pair<std::string, std::string> cases[] = {
        {dir.filePath(QStringLiteral("missing.ini")).toStdString(), "the file does not exist."},
        {dir.path().toStdString(), "it is a folder."},
        {CORVINA_TEST_DATA "/files/covering_fano_v7_k3.cvc", "it is not a Corvina preset."},
        {foreign, "it is not a Corvina preset."},
    };
    // A refused file must leave the settings as they were; v and b are compared with this copy.
    const TMainSettings before = Program.Settings;
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        // Cleared for each case so every file must raise exactly one error dialog of its own.
        Host.Dialogs().ClearShown();
        EXPECT_FALSE(OpenStartFile(file, Program, Host));
        ASSERT_EQ(Host.Dialogs().Shown().size(), 1u);
        EXPECT_EQ(Host.Dialogs().Shown()[0].Kind, TDialogKind::Error);
        EXPECT_EQ(Host.Dialogs().Shown()[0].Text.toStdString(),
                  "Cannot open " + file + ": " + reason);
        EXPECT_EQ(Program.Settings.v, before.v);
        EXPECT_EQ(Program.Settings.b, before.b);
    }
    // No refused file refreshes the parameter frames.
    EXPECT_EQ(View.ParameterRefreshes, 0);
}

// Only the last extension counts and its case is ignored: .txt and .cvc are coverings, while
// .txt.bak and a name without a dot are not. The filter index is 2 for .cvc and 1 for everything
// else.
TEST(StartFile, CoveringFilesByTheirExtension) {
    struct TCase {
        const char* Name;
        bool Covering;
        int FilterIndex;
    };
    for (const TCase c : {TCase{"/a/lotto.txt", true, 1}, TCase{"LOTTO.TXT", true, 1},
                          TCase{"wheel.Cvc", true, 2}, TCase{"Lotto 649.ini", false, 1},
                          TCase{"/a/txt", false, 1}, TCase{"x.txt.bak", false, 1}}) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsCoveringFileName(c.Name), c.Covering);
        EXPECT_EQ(CoveringFilterIndex(c.Name), c.FilterIndex);
    }
}

TEST(Screenshots, NamesFromTabTexts) {
    // A single & is a mnemonic and is dropped, spaces and slashes collapse into single hyphens
    // with the ends trimmed, and a text with nothing left gives an empty name.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("&Progress"), QStringLiteral("Progress")},
        {QStringLiteral("My numbers"), QStringLiteral("My-numbers")},
        {QStringLiteral(" Engine / Bias "), QStringLiteral("Engine-Bias")},
        {QStringLiteral("&&"), QString()},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(ScreenshotName(text), name) << text.toStdString();
}

// One picture per page of "pgeParams", each showing its own page, then the
// registered pictures; one that cannot be grabbed is reported and the rest are kept.
TEST(Screenshots, EveryPageAndEveryRegisteredWindow) {
    QMainWindow window;
    // The tab widget is found by its object name pgeParams; the window owns it, and it owns the
    // labels.
    auto* pages = new QTabWidget(&window);
    pages->setObjectName(QStringLiteral("pgeParams"));
    auto* progress = new QLabel(QStringLiteral("Coverage"));
    auto* engine = new QLabel(QStringLiteral("Bias"));
    engine->setObjectName(QStringLiteral("tabEngine"));
    pages->addTab(progress, QStringLiteral("&Progress"));
    // The second tab has no text, so its picture is named after the page's object name, tabEngine.
    pages->addTab(engine, QString());
    // Starting on the second page lets the test see that the current page is restored after the
    // pages are cycled.
    pages->setCurrentIndex(1);
    window.setCentralWidget(pages);
    window.resize(400, 300);

    QLabel dialog(QStringLiteral("Preferences"));
    dialog.resize(200, 100);
    TScreenshotRegistry registry;
    registry.Add(QStringLiteral("dialog-Preferences"), [&dialog] { return dialog.grab(); });
    // A null pixmap cannot be saved: its path goes to errors, and the remaining pictures are still
    // written.
    registry.Add(QStringLiteral("broken"), [] { return QPixmap(); });

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder does not exist yet; the written paths show it is created, both levels included.
    const QString folder = dir.filePath(QStringLiteral("shots/new"));
    QStringList errors;
    const QStringList written = TakeScreenshots(window, registry, folder, errors);

    const QDir out(folder);
    EXPECT_EQ(written, (QStringList{out.filePath(QStringLiteral("main-Progress.png")),
                                    out.filePath(QStringLiteral("main-tabEngine.png")),
                                    out.filePath(QStringLiteral("dialog-Preferences.png"))}));
    EXPECT_EQ(errors, QStringList{out.filePath(QStringLiteral("broken.png"))});
    const QImage first(written[0]), second(written[1]), third(written[2]);
    // Page pictures have the window's size and differ from each other, so each one shows its own
    // page.
    EXPECT_EQ(first.size(), QSize(400, 300));
    EXPECT_EQ(second.size(), QSize(400, 300));
    EXPECT_NE(first, second);
    EXPECT_EQ(third.size(), QSize(200, 100));
    EXPECT_EQ(pages->currentIndex(), 1);
}

// A window without the pages is taken whole.
TEST(Screenshots, WindowWithoutPages) {
    QMainWindow window;
    window.resize(300, 200);
    QTemporaryDir dir;
    QStringList errors;
    // With an empty registry, only the main window is taken.
    const QStringList written = TakeScreenshots(window, {}, dir.path(), errors);
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(written, QStringList{QDir(dir.path()).filePath(QStringLiteral("main.png"))});
    EXPECT_EQ(QImage(written[0]).size(), QSize(300, 200));
}
