// The set-up window over a scratch folder with scripted dialogs: listing, New, Delete,
// Modify, the page buttons, editing through the controls, Save and the explanation
// window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "UiWait.h"
#include "optimizer/ProgramU.h"
#include "printing/GameSlipEditU.h"
#include "ui/DialogsU.h"
#include "ui/GameSlipPreviewU.h"
#include "ui/MainFormU.h"
#include "ui/PrintTicketManagerU.h"

using namespace corvina;
using corvina::printing::GridPoints;
using corvina::printing::ReadSetup;
using corvina::printing::TGameSlipEditor;
using corvina::printing::TPanelRecord;
using TSetup = corvina::printing::TPresetListRecord;
using corvina::printing::TPrinterPresetsClass;
using corvina::printing::WriteSetup;
using namespace corvina::ui;
namespace fs = std::filesystem;

namespace {

// Two set-ups are written before the form is built, so its first listing has something to show.
// b.ini holds "beta" with 45 balls in its first field and 45 number points per panel. a.ini holds
// "Alpha" as NewSetup makes it.
struct PrintTicketManager : ::testing::Test {
    QTemporaryDir Dir;
    std::string Folder;
    TDialogs Dialogs;
    TPrinterPresetsClass Store;
    std::unique_ptr<TfrmPrintTicketManager> Form;

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Dialogs.SetScripted(true);
        Folder = Dir.filePath(QStringLiteral("Printer setups")).toStdString();
        fs::create_directories(Folder);
        TSetup beta = TGameSlipEditor::NewSetup("beta");
        // The first member is the ball count, as the Modify test shows with udTotalBalls at 45.
        beta.Fields[0] = {45, 6};
        // Each panel gets 45 points for field 0, matching the 45 table rows seen after Modify.
        for (TPanelRecord& p : beta.Panels) p.Numbers[0].resize(45);
        WriteSetup(beta, Folder + "/b.ini");
        WriteSetup(TGameSlipEditor::NewSetup("Alpha"), Folder + "/a.ini");
        // The form works on Store over Folder. Store's folder later reads back with a trailing
        // "/".
        Form = std::make_unique<TfrmPrintTicketManager>(Store, Folder, Dialogs);
        Form->show();
    }
    template <class T> T* Get(const char* name) {
        T* w = Form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Click(const char* button) { QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton); }
    QStringList Listed() {
        QStringList names;
        auto* list = Get<QComboBox>("cbGameSlipList");
        for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
        return names;
    }
    // isVisible holds only while the form itself is shown, so this also tells whether the button
    // is hidden.
    bool Shown(const char* button) { return Get<QPushButton>(button)->isVisible(); }
    // btnNew takes the name from edtName as it stands.
    void New(const QString& name) {
        Get<QLineEdit>("edtName")->setText(name);
        Click("btnNew");
    }
};

TEST_F(PrintTicketManager, ListsTheFolderSortedOnTheWelcomePage) {
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Print Ticket Manager Setup"));
    EXPECT_EQ(Store.Folder(), Folder + "/");
    EXPECT_EQ(Listed(), (QStringList{"Alpha", "beta"}));
    EXPECT_EQ(Form->CurrentPage(), TfrmPrintTicketManager::pgWelcome);
    EXPECT_FALSE(Shown("btnBack"));
    EXPECT_FALSE(Shown("btnNext"));
    // The step pages need a working set-up first.
    Form->GoToPage(TfrmPrintTicketManager::pgPanels);
    EXPECT_EQ(Form->CurrentPage(), TfrmPrintTicketManager::pgWelcome);
}

TEST_F(PrintTicketManager, NewNeedsANameThenStepsThroughThePages) {
    New(QStringLiteral("   "));
    ASSERT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(Dialogs.Shown()[0].Kind, TDialogKind::Error);
    EXPECT_EQ(Dialogs.Shown()[0].Text,
              QStringLiteral("Please enter a name for the Print Tickets setup."));
    EXPECT_EQ(Form->CurrentPage(), TfrmPrintTicketManager::pgWelcome);

    // The name is trimmed. A new set-up starts with one field, 49 balls and five panels.
    New(QStringLiteral("  Gamma "));
    EXPECT_EQ(Form->Editor().Setup().PresetName, "Gamma");
    EXPECT_EQ(Form->CurrentPage(), TfrmPrintTicketManager::pgPanels);
    EXPECT_EQ(Get<QSpinBox>("udTotalFields")->value(), 1);
    EXPECT_EQ(Get<QSpinBox>("udTotalBalls")->value(), 49);
    EXPECT_EQ(Get<QSpinBox>("udTotalPanels")->value(), 5);
    EXPECT_EQ(Get<QTableWidget>("tblPanels")->rowCount(), 5);
    EXPECT_TRUE(Shown("btnBack"));
    // Next moves one page at a time, so each step lands on the next page value up to pgSave.
    for (int page = TfrmPrintTicketManager::pgNumbers; page <= TfrmPrintTicketManager::pgSave;
         ++page) {
        EXPECT_TRUE(Get<QPushButton>("btnNext")->isEnabled());
        Click("btnNext");
        EXPECT_EQ(Form->CurrentPage(), page);
    }
    EXPECT_FALSE(Get<QPushButton>("btnNext")->isEnabled()); // no wrap-around
    // pgSave clicks of Back reach the welcome page, because the pages count up by one from it.
    for (int i = 0; i < TfrmPrintTicketManager::pgSave; ++i) Click("btnBack");
    EXPECT_EQ(Form->CurrentPage(), TfrmPrintTicketManager::pgWelcome);
    EXPECT_FALSE(Shown("btnBack"));
    // Only the earlier name error was shown. Paging asks nothing.
    EXPECT_EQ(Dialogs.Shown().size(), 1u);
}

// Delete acts on the current item, which is Alpha at index 0.
TEST_F(PrintTicketManager, DeleteAsksFirst) {
    Dialogs.QueueNo();
    Click("btnDelete");
    ASSERT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(Dialogs.Shown()[0].Kind, TDialogKind::Question);
    EXPECT_EQ(Dialogs.Shown()[0].Text,
              QStringLiteral("Do you want to remove the preset 'Alpha' ? Please note this "
                             "cannot be undone."));
    EXPECT_TRUE(fs::exists(Folder + "/a.ini"));
    EXPECT_EQ(Listed(), (QStringList{"Alpha", "beta"}));

    Dialogs.QueueYes();
    Click("btnDelete");
    EXPECT_FALSE(fs::exists(Folder + "/a.ini"));
    EXPECT_EQ(Listed(), (QStringList{"beta"}));
    EXPECT_EQ(Dialogs.PendingAnswers(), 0);
}

TEST_F(PrintTicketManager, ModifyLoadsTheChosenSetupOntoTheLastPage) {
    // Index 1 is beta. The editor's copy must equal the file read back, and Modify jumps to the
    // save page.
    Get<QComboBox>("cbGameSlipList")->setCurrentIndex(1);
    Click("btnModify");
    const auto beta = ReadSetup(Folder + "/b.ini");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(Form->Editor().Setup(), *beta);
    EXPECT_EQ(Form->CurrentPage(), TfrmPrintTicketManager::pgSave);
    EXPECT_EQ(Get<QSpinBox>("udTotalBalls")->value(), 45);
    EXPECT_EQ(Get<QTableWidget>("tblNumbers")->rowCount(), 45);
    EXPECT_TRUE(Dialogs.Shown().empty());
}

TEST_F(PrintTicketManager, EditsThroughTheControlsAndSaves) {
    New(QStringLiteral("Gamma"));
    Get<QSpinBox>("udTotalFields")->setValue(2);
    // Field 2 is made current so the ball count of 20 goes to the second field.
    Get<QSpinBox>("udCurrentField")->setValue(2);
    Get<QSpinBox>("udTotalBalls")->setValue(20);
    Get<QSpinBox>("udTotalPanels")->setValue(3);
    const TSetup& s = Form->Editor().Setup();
    ASSERT_EQ(s.Fields.size(), 2u);
    EXPECT_EQ(s.Fields[1].TotalBalls, 20);
    EXPECT_EQ(s.Panels.size(), 3u);

    // Numbers of panel 2, field 2: a grid, then one cell by hand (a bad text is undone).
    Get<QSpinBox>("udPanel")->setValue(2);
    Get<QSpinBox>("udField")->setValue(2);
    Get<QDoubleSpinBox>("edtGridX")->setValue(1);
    Get<QSpinBox>("udGridColumns")->setValue(10);
    Click("btnFillGrid");
    // The expected points come from GridPoints for the same grid settings and 20 balls, so the
    // test follows that function rather than fixed coordinates.
    EXPECT_EQ(s.Panels[1].Numbers[1], GridPoints({1, 3, 10, 5, 4, true}, 20));
    auto* numbers = Get<QTableWidget>("tblNumbers");
    ASSERT_EQ(numbers->rowCount(), 20);
    // Column 1 is Y of the fifth number, and an edit there is stored at once.
    numbers->item(4, 1)->setText(QStringLiteral("12.5"));
    EXPECT_EQ(s.Panels[1].Numbers[1][4].Y, 12.5);
    // A text that is no number is put back to the stored X, 21.
    numbers->item(4, 0)->setText(QStringLiteral("abc"));
    EXPECT_EQ(numbers->item(4, 0)->text(), QStringLiteral("21"));
    EXPECT_EQ(s.Panels[1].Numbers[1][4].X, 21);
    // Two extra marks give the table two rows, and row 1, column 0 is the second mark's X.
    Get<QSpinBox>("udExtraMarks")->setValue(2);
    Get<QTableWidget>("tblExtraMarks")->item(1, 0)->setText(QStringLiteral("7.25"));
    EXPECT_EQ(s.ExtraMarks[1].X, 7.25);
    Get<QComboBox>("cbMarkType")->setCurrentIndex(1);
    EXPECT_EQ(s.MarkType, 1);

    Form->GoToPage(TfrmPrintTicketManager::pgSave);
    // A Yes is queued for any question the save asks. The last dialog must be the success message.
    Dialogs.QueueYes();
    Click("btnSave");
    // SetupFileName gives the file a set-up of that name is saved to.
    const auto saved = ReadSetup(Store.SetupFileName("Gamma"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(*saved, s);
    EXPECT_EQ(Listed(), (QStringList{"Alpha", "beta", "Gamma"}));
    ASSERT_FALSE(Dialogs.Shown().empty());
    EXPECT_EQ(Dialogs.Shown().back().Kind, TDialogKind::Information);
}

TEST_F(PrintTicketManager, SaveKeepsAModifiedSetupsFileAndAsksBeforeReplacingAnother) {
    Click("btnModify"); // Alpha, in a.ini
    Get<QSpinBox>("udTotalPanels")->setValue(2);
    // The set-up loaded from a.ini is written back into that same file, and the list keeps its
    // names.
    Click("btnSave");
    const auto alpha = ReadSetup(Folder + "/a.ini");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->TotalPanels, 2);
    EXPECT_EQ(Listed(), (QStringList{"Alpha", "beta"}));

    Form->GoToPage(TfrmPrintTicketManager::pgWelcome);
    // The new name "a" maps to a.ini, which holds Alpha. Saving it must ask before replacing
    // another set-up's file.
    New(QStringLiteral("a")); // the file name a.ini again
    Dialogs.ClearShown();
    Dialogs.QueueNo();
    Click("btnSave");
    ASSERT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(Dialogs.Shown()[0].Kind, TDialogKind::Question);
    // No leaves Alpha's file as it was.
    EXPECT_EQ(ReadSetup(Folder + "/a.ini")->PresetName, "Alpha");
    Dialogs.QueueYes();
    Click("btnSave");
    // After Yes the file holds "a", and the list shows it in Alpha's place.
    EXPECT_EQ(ReadSetup(Folder + "/a.ini")->PresetName, "a");
    EXPECT_EQ(Listed(), (QStringList{"a", "beta"}));
}

TEST_F(PrintTicketManager, SaveRefusesAnUnusableSetup) {
    New(QStringLiteral("Broken"));
    // A zero multiplier makes the set-up unusable. The save page lists the problem, and Save shows
    // an error and writes no file.
    Get<QDoubleSpinBox>("edtMultiplierX")->setValue(0);
    Click("btnNext");
    Form->GoToPage(TfrmPrintTicketManager::pgSave);
    EXPECT_FALSE(Get<QLabel>("lblProblems")->text().isEmpty());
    Click("btnSave");
    ASSERT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(Dialogs.Shown()[0].Kind, TDialogKind::Error);
    EXPECT_FALSE(fs::exists(Store.SetupFileName("Broken")));
    EXPECT_EQ(Listed(), (QStringList{"Alpha", "beta"}));
}

TEST_F(PrintTicketManager, FirstStepsWindowOpensOnceAndNotModal) {
    New(QStringLiteral("Gamma"));
    Click("btnFirstSteps");
    // QPointer turns null when the window is deleted. Waiting for that shows that closing destroys
    // the window.
    QPointer<TfrmGameSlipPreview> first = Form->PreviewWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    Click("btnFirstSteps");
    EXPECT_EQ(Form->PreviewWindow(), first);
    // A second click reuses the open window, and only one preview child exists.
    EXPECT_EQ(Form->findChildren<TfrmGameSlipPreview*>().size(), 1);
    first->close();
    WAIT_FOR(first.isNull());
    // Once the first window is gone, the button opens a new one.
    Click("btnFirstSteps");
    EXPECT_NE(Form->PreviewWindow(), nullptr);
    EXPECT_TRUE(Form->PreviewWindow()->isVisible());
}

// The menu item opens the window modally on "Printer setups" of the program folder.
TEST(PrintTicketManagerMenu, OpensTheProgramFoldersSetups) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TQtHost host;
    host.Dialogs().SetScripted(true);
    TProgram program(host, dir.path().toStdString(), 12345);
    const std::string folder = dir.filePath(QStringLiteral("Printer setups")).toStdString();
    WriteSetup(TGameSlipEditor::NewSetup("Lotto"), folder + "/lotto.ini");
    TMForm main(program, host);
    QString caption;
    QStringList listed;
    bool modal = false;
    // The single shot runs inside the event loop that the modal dialog starts. It records the
    // caption, the modal flag and the list, then rejects the dialog so that trigger() can return.
    QTimer::singleShot(0, &main, [&] {
        auto* form = qobject_cast<TfrmPrintTicketManager*>(QApplication::activeModalWidget());
        if (!form) return;
        caption = form->windowTitle();
        modal = form->isModal();
        auto* list = form->findChild<QComboBox*>(QStringLiteral("cbGameSlipList"));
        for (int i = 0; list && i < list->count(); ++i) listed << list->itemText(i);
        form->reject();
    });
    // trigger() does not return until the dialog is rejected inside the timer callback.
    main.findChild<QAction*>(QStringLiteral("actPrintSetup"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("Print Ticket Manager Setup"));
    EXPECT_TRUE(modal);
    EXPECT_EQ(listed, QStringList{QStringLiteral("Lotto")});
    // The program's set-up store points at the "Printer setups" folder under the program folder.
    EXPECT_EQ(program.PrinterSetups.Folder(), folder + "/");
}

} // namespace
