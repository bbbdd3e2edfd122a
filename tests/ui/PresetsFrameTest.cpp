// The presets page driven through its buttons, over the main window, with a
// program folder of its own and the dialogs answered by the test seam.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "optimizer/CoverImportU.h"
#include "optimizer/ProgramU.h"
#include "ui/MainFormU.h"
#include "ui/NumbersFrameU.h"
#include "ui/PresetsFrameU.h"

using namespace corvina;
using namespace corvina::ui;

namespace {

// The program gets the scratch folder as its own, so saved presets land under Dir/Presets. The
// main window is built over the program and the host, and the host's dialogs are scripted before
// either exists.
struct TPresetsFrameTest : ::testing::Test {
    QTemporaryDir Dir;
    TQtHost Host;
    std::unique_ptr<TProgram> Program;
    std::unique_ptr<TMForm> Form;

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Host.Dialogs().SetScripted(true);
        Program = std::make_unique<TProgram>(Host, Dir.path().toStdString(), 12345);
        Form = std::make_unique<TMForm>(*Program, Host);
        Form->show(); // showing scans the presets folder
    }
    // The run state is put back to cleared before anything is destroyed. The form goes first
    // because it was built over *Program.
    void TearDown() override {
        if (Program->Env.RunState() != rsCleared) Program->Env.SetRunState(rsCleared);
        Form.reset();
        Program.reset();
    }

    // T defaults to QWidget, so checks of enabling or visibility need no type.
    template <class T = QWidget> T* W(const char* name) {
        T* w = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // With no position given, QTest clicks the button's centre.
    void Click(const char* name) { QTest::mouseClick(W<QPushButton>(name), Qt::LeftButton); }
    QStringList Listed() {
        QStringList names;
        auto* box = W<QComboBox>("cbPresets");
        for (int i = 0; i < box->count(); ++i) names << box->itemText(i);
        return names;
    }
    // Texts come back in the order the dialogs were shown, across prompts, questions and messages.
    std::vector<QString> ShownTexts() {
        std::vector<QString> out;
        for (const auto& d : Host.Dialogs().Shown()) out.push_back(d.Text);
        return out;
    }
    // Saves the window's settings under `name` through SaveB.
    void Save(const QString& name) {
        // The queued text answers the name prompt that SaveB opens.
        Host.Dialogs().QueueText(name);
        Click("SaveB");
    }
    void SetParameters(int v, int k, int t, int m) {
        W<QSpinBox>("vUD")->setValue(v);
        W<QSpinBox>("kUD")->setValue(k);
        W<QSpinBox>("tUD")->setValue(t);
        W<QSpinBox>("mUD")->setValue(m);
    }
    // The window's controls that a preset restores (the Engines page is not here).
    struct TControls {
        int v, k, t, m, balls, search;
        QString b;
        std::vector<int> numbers;
        // The defaulted == compares all fields, the selected numbers included, so one comparison
        // checks every restored control.
        bool operator==(const TControls&) const = default;
    };
    // A snapshot taken now. Later changes to the widgets do not alter it.
    TControls Controls() {
        return {W<QSpinBox>("vUD")->value(),     W<QSpinBox>("kUD")->value(),
                W<QSpinBox>("tUD")->value(),     W<QSpinBox>("mUD")->value(),
                W<QSpinBox>("ballsUD")->value(), W<QComboBox>("AnnealSearchCB")->currentIndex(),
                W<QLineEdit>("bE")->text(),      W<TNumbersFrame>("frmNumbers")->SelectedNumbers()};
    }
    // A covering of `v` points and blocks of 6 held as imported.
    void HoldImported(int v) {
        // The model reads one block line from a clipboard source, so k becomes 6 from that line.
        // SetV then sets v before the import. SettingsToControls shows the imported settings in
        // the window, which is why bE later reads "1".
        TCoverImportModel model(*Program);
        model.SetUp(SourceClipboard);
        ASSERT_TRUE(model.Test(std::string("1 2 3 4 5 6\n")));
        model.SetV(v);
        ASSERT_TRUE(model.Import());
        Form->SettingsToControls();
        ASSERT_EQ(Program->Env.RunState(), rsImported);
    }
};

// Lets gtest print a TControls in failure messages. Argument-dependent lookup finds it in this
// namespace.
void PrintTo(const TPresetsFrameTest::TControls& c, std::ostream* os) {
    *os << "v=" << c.v << " k=" << c.k << " t=" << c.t << " m=" << c.m << " balls=" << c.balls
        << " search=" << c.search << " b=" << c.b.toStdString() << " numbers=";
    for (int n : c.numbers) *os << n << ',';
}

TEST_F(TPresetsFrameTest, SavedPresetLoadsBackIntoTheControls) {
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_FALSE(W("LoadB")->isEnabled());
    EXPECT_FALSE(W("DeleteB")->isEnabled());
    EXPECT_TRUE(W("SaveB")->isEnabled());

    SetParameters(12, 5, 3, 4);
    W<QSpinBox>("ballsUD")->setValue(40);
    W<QLineEdit>("bE")->setText(QStringLiteral("33"));
    W<QComboBox>("AnnealSearchCB")->setCurrentIndex(2);
    auto* numbers = W<TNumbersFrame>("frmNumbers");
    TNumbersFrame::TStates states{};
    // Number n is kept at index n - 1, and state 1 marks it selected.
    for (int n : {4, 9, 38}) states[n - 1] = 1;
    numbers->SetStates(states);
    const TControls saved = Controls();
    // Checks that the three picks were taken before the snapshot is trusted.
    ASSERT_EQ(saved.numbers, (std::vector<int>{4, 9, 38}));
    // The Engines page's filters travel with the preset too.
    W<QCheckBox>("chkSums")->setChecked(true);
    W<QSpinBox>("sudSumFrom")->setValue(40);
    W<QSpinBox>("sudSumTo")->setValue(120);
    W<QCheckBox>("chkOdd")->setChecked(true);
    W<QCheckBox>("chkOddGuide")->setChecked(true);
    W<QSpinBox>("sudOddTo")->setValue(2);

    // The spaces around the name are trimmed in the list. The file name drops the slash, giving
    // "Lotto 649.ini".
    Save(QStringLiteral("  Lotto 6/49  "));
    EXPECT_EQ(ShownTexts(),
              (std::vector<QString>{QStringLiteral("Enter a name for the new preset..."),
                                    QStringLiteral("Preset Lotto 6/49 successfully saved.")}));
    EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("Presets/Lotto 649.ini"))));
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Lotto 6/49")});
    EXPECT_EQ(W<QComboBox>("cbPresets")->currentText(), QStringLiteral("Lotto 6/49"));
    EXPECT_TRUE(W("LoadB")->isEnabled());

    // Every restored control gets a different value, so Load's effect can be seen.
    SetParameters(20, 6, 4, 5);
    W<QSpinBox>("ballsUD")->setValue(49);
    W<QLineEdit>("bE")->setText(QStringLiteral("10"));
    W<QComboBox>("AnnealSearchCB")->setCurrentIndex(0);
    numbers->ClearNumbers();
    W<QCheckBox>("chkSums")->setChecked(false);
    W<QCheckBox>("chkOddGuide")->setChecked(false);
    W<QCheckBox>("chkOdd")->setChecked(false);
    // Without this check, the comparison after Load could pass with nothing loaded.
    ASSERT_NE(Controls(), saved);

    // No keeps the settings.
    Host.Dialogs().ClearShown();
    Host.Dialogs().QueueNo();
    Click("LoadB");
    EXPECT_EQ(ShownTexts(), (std::vector<QString>{QStringLiteral(
                                "Load preset Lotto 6/49? Any previous settings will be lost.")}));
    EXPECT_EQ(W<QSpinBox>("vUD")->value(), 20);

    Host.Dialogs().ClearShown();
    Host.Dialogs().QueueYes();
    Click("LoadB");
    EXPECT_EQ(Controls(), saved);
    EXPECT_TRUE(W<QCheckBox>("chkSums")->isChecked());
    EXPECT_EQ(W<QSpinBox>("sudSumFrom")->value(), 40);
    EXPECT_EQ(W<QSpinBox>("sudSumTo")->value(), 120);
    EXPECT_TRUE(W<QCheckBox>("chkOdd")->isChecked());
    EXPECT_TRUE(W<QCheckBox>("chkOddGuide")->isChecked());
    EXPECT_EQ(W<QSpinBox>("sudOddTo")->value(), 2);
    // Load reaches the program's filter and run settings, not only the widgets.
    EXPECT_TRUE(Program->FilterSettings.Odd.Guide);
    EXPECT_EQ(Program->Settings.v, 12);
    // Restoring search index 2 brings this check box into view.
    EXPECT_FALSE(W("chkFullCyclic")->isHidden()); // "Standard + Cyclic"
    EXPECT_EQ(ShownTexts().back(), QStringLiteral("Preset Lotto 6/49 successfully loaded."));
}

TEST_F(TPresetsFrameTest, ExistingNameAsksBeforeOverwriting) {
    SetParameters(12, 5, 3, 4);
    Save(QStringLiteral("Mine"));
    SetParameters(15, 5, 3, 4);
    Host.Dialogs().ClearShown();
    // Two answers, in order: the name for the prompt, then No for the overwrite question.
    Host.Dialogs().QueueText(QStringLiteral("Mine"));
    Host.Dialogs().QueueNo();
    Click("SaveB");
    EXPECT_EQ(ShownTexts().back(), QStringLiteral("Preset Mine already exists. Overwrite?"));
    // The stored preset still holds v = 12 from the first save.
    ASSERT_EQ(Program->Presets.AllPresets.Count(), 1);
    EXPECT_EQ(Program->Presets.AllPresets.GetRecord(1)->v, 12);

    Host.Dialogs().QueueText(QStringLiteral("Mine"));
    Host.Dialogs().QueueYes();
    Click("SaveB");
    ASSERT_EQ(Program->Presets.AllPresets.Count(), 1);
    EXPECT_EQ(Program->Presets.AllPresets.GetRecord(1)->v, 15);

    // Cancel, or only spaces, saves nothing and asks nothing more.
    Host.Dialogs().ClearShown();
    // No on the name prompt cancels. The spaces-only name that follows is treated the same way.
    Host.Dialogs().QueueNo();
    Click("SaveB");
    Host.Dialogs().QueueText(QStringLiteral("   "));
    Click("SaveB");
    // Only the two name prompts were shown, with no error or success message.
    EXPECT_EQ(Host.Dialogs().Shown().size(), 2u);
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Mine")});
}

TEST_F(TPresetsFrameTest, DeleteRemovesTheFileAfterTheQuestion) {
    Save(QStringLiteral("Gone"));
    const QString file = Dir.filePath(QStringLiteral("Presets/Gone.ini"));
    ASSERT_TRUE(QFile::exists(file));
    Host.Dialogs().ClearShown();
    Host.Dialogs().QueueNo();
    Click("DeleteB");
    // Deletion asks first, and No leaves the file on disk.
    EXPECT_EQ(ShownTexts(), (std::vector<QString>{QStringLiteral("Delete preset Gone?")}));
    EXPECT_TRUE(QFile::exists(file));
    Host.Dialogs().QueueYes();
    Click("DeleteB");
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(Listed().isEmpty());
    // Once the last preset is gone there is nothing to load or delete.
    EXPECT_FALSE(W("LoadB")->isEnabled());
    EXPECT_FALSE(W("DeleteB")->isEnabled());
}

TEST_F(TPresetsFrameTest, ListFollowsTheRunState) {
    SetParameters(49, 6, 3, 3);
    // The names are saved in an order different from the listed one, so the list's order cannot
    // come from the saving order.
    Save(QStringLiteral("b Big"));
    SetParameters(20, 6, 3, 3);
    Save(QStringLiteral("A Small"));
    SetParameters(20, 5, 3, 3);
    Save(QStringLiteral("c Other k"));
    // Idle: every preset, in folder order.
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("A Small"), QStringLiteral("b Big"),
                                     QStringLiteral("c Other k")}));

    // A covering for v = 20, k = 6: only the presets of that v and k.
    HoldImported(20);
    // The selection is cleared and the list rebuilt directly, so Load and Delete can be seen
    // following an empty selection.
    W<QComboBox>("cbPresets")->setCurrentIndex(-1);
    Form->findChild<TPresetsFrame*>()->RefreshList();
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("A Small")});
    EXPECT_FALSE(W("LoadB")->isEnabled()); // nothing selected
    W<QComboBox>("cbPresets")->setCurrentIndex(0);
    EXPECT_TRUE(W("LoadB")->isEnabled());
    EXPECT_TRUE(W("SaveB")->isEnabled());

    // Loading while a covering is held keeps the block count.
    Host.Dialogs().QueueYes();
    Click("LoadB");
    // bE shows 1, the block count of the held covering.
    EXPECT_EQ(W<QLineEdit>("bE")->text(), QStringLiteral("1"));

    // Stop clears the covering and lists everything again.
    Click("btnStop");
    EXPECT_EQ(Program->Env.RunState(), rsCleared);
    EXPECT_EQ(Listed().size(), 3);
    // The choice made while filtered survives the re-listing.
    EXPECT_EQ(W<QComboBox>("cbPresets")->currentText(), QStringLiteral("A Small"));
    EXPECT_TRUE(W("LoadB")->isEnabled());
}

TEST_F(TPresetsFrameTest, ButtonsFollowTheirTagsAndTheSelection) {
    Save(QStringLiteral("One"));
    struct TRow {
        TRunState State;
        bool ListLoadDelete, Save;
    };
    // Each state is applied through the window. List, Load and Delete are on only when cleared or
    // imported. Save is on in those two states and also when paused.
    for (const TRow row :
         {TRow{rsCleared, true, true}, TRow{rsImported, true, true}, TRow{rsRunning, false, false},
          TRow{rsPaused, false, true}, TRow{rsFullConstruction, false, false}}) {
        SCOPED_TRACE(static_cast<int>(row.State));
        Form->RefreshRunState(row.State);
        EXPECT_EQ(W("cbPresets")->isEnabled(), row.ListLoadDelete);
        EXPECT_EQ(W("LoadB")->isEnabled(), row.ListLoadDelete);
        EXPECT_EQ(W("DeleteB")->isEnabled(), row.ListLoadDelete);
        EXPECT_EQ(W("SaveB")->isEnabled(), row.Save);
    }
    // Without a selection the window's enabling leaves Load and Delete off.
    W<QComboBox>("cbPresets")->setCurrentIndex(-1);
    Form->RefreshRunState(rsCleared);
    EXPECT_TRUE(W("cbPresets")->isEnabled());
    EXPECT_FALSE(W("LoadB")->isEnabled());
    EXPECT_FALSE(W("DeleteB")->isEnabled());
}

} // namespace
