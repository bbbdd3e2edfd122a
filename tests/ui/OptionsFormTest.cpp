// The Preferences window with scripted dialogs: Update applies all or nothing, the
// close question, and the sound and auto-save choices.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ui/DialogsU.h"
#include "ui/OptionsFormU.h"

using namespace corvina;
using namespace corvina::ui;

namespace {

// Each test gets fresh options, scripted dialogs and a shown form built over both. The two preset
// values, 2500 and "|", are what the tests expect the form to load, and what a failed or cancelled
// Update must leave in place.
struct OptionsForm : ::testing::Test {
    TProgramOptions Options;
    TDialogs Dialogs;
    std::unique_ptr<TOptionsForm> Form;

    void SetUp() override {
        // In scripted mode each dialog is recorded in Shown() and answered from the queued
        // answers, so an answer has to be queued before the click that asks.
        Dialogs.SetScripted(true);
        Options.MaxMotherBlocksFocus = 2500;
        Options.NumberSeparator = "|";
        Form = std::make_unique<TOptionsForm>(Options, Dialogs);
        Form->show();
    }
    // A missing child records a test failure and returns nullptr, so the name in the failure
    // message shows which widget was not found.
    template <class T> T* Get(const char* name) {
        T* w = Form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // keyClicks sends real key events after the clear, so the form sees the edit as a user's
    // change. The close question depends on that.
    void Type(const char* edit, const QString& text) {
        auto* e = Get<QLineEdit>(edit);
        e->clear();
        QTest::keyClicks(e, text);
    }
    // Near the left edge: a check box reacts only on its box and caption.
    void Press(const char* button) {
        auto* b = Get<QAbstractButton>(button);
        // The click lands four pixels from the left edge, at half the button's height.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    QString CurrentPage() {
        return Get<QStackedWidget>("pgeOptions")->currentWidget()->objectName();
    }
    // With no dialog recorded, this records a failure and returns a placeholder, so callers can
    // still read Kind and Text.
    TShownDialog LastDialog() {
        if (!Dialogs.Shown().empty()) return Dialogs.Shown().back();
        ADD_FAILURE() << "no dialog shown";
        return {TDialogKind::Information, {}, {}, false};
    }
};

} // namespace

TEST_F(OptionsForm, LoadsTheOptionsAndChoosesPagesThroughTheList) {
    EXPECT_EQ(Form->windowTitle(), "Preferences");
    EXPECT_EQ(Get<QLineEdit>("edtMaxMotherBlocksFocus")->text(), "2500");
    EXPECT_EQ(Get<QComboBox>("NumbersDrawSepE")->currentText(), "|");
    // The separator box holds eight fixed items. A separator typed outside them is tested below.
    EXPECT_EQ(Get<QComboBox>("NumbersDrawSepE")->count(), 8);
    EXPECT_FALSE(Get<QPushButton>("UpdateB")->isEnabled());

    auto* list = Get<QListWidget>("LV");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "Improvement Actions");
    EXPECT_EQ(CurrentPage(), "tabOptimization");
    const char* pages[] = {"tabOptimization", "tabImprovements", "tabBlocksDisplay"};
    // The rows are walked from the last to the first, so each switch moves away from the page
    // currently shown.
    for (int row : {2, 1, 0}) {
        list->setCurrentRow(row);
        EXPECT_EQ(CurrentPage(), pages[row]);
    }
}

TEST_F(OptionsForm, UpdateAppliesEveryControl) {
    Press("chkSpeedupMode");
    EXPECT_TRUE(Get<QPushButton>("UpdateB")->isEnabled());
    Type("edtMaxMotherBlocksFocus", "777");
    // Update must take the edit text, not the current item.
    Get<QComboBox>("NumbersDrawSepE")->setEditText(";"); // not among the items
    Press("UpdateB");
    EXPECT_TRUE(Options.SpeedupMode);
    EXPECT_EQ(Options.MaxMotherBlocksFocus, 777);
    EXPECT_EQ(Options.NumberSeparator, ";");
    ASSERT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(LastDialog().Kind, TDialogKind::Information);
    EXPECT_EQ(LastDialog().Text, "Program options applied successfully.");
    // A successful Update turns the button off again. That is why the close below finds nothing to
    // lose.
    EXPECT_FALSE(Get<QPushButton>("UpdateB")->isEnabled());
    // Nothing left to lose: closing asks nothing.
    Press("CloseB");
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Dialogs.Shown().size(), 1u);
}

// A failing control applies nothing, not even the controls before it, and shows its page.
TEST_F(OptionsForm, AnInvalidControlAppliesNothing) {
    // The box is changed first, so the test can show that a control before the failing one is not
    // applied either.
    Press("chkSpeedupMode");
    Type("edtMaxMotherBlocksFocus", "12a");
    // Another page is shown before Update, so the jump back to tabOptimization proves the failing
    // control's page is brought forward.
    Get<QListWidget>("LV")->setCurrentRow(2);
    Press("UpdateB");
    EXPECT_FALSE(Options.SpeedupMode);
    EXPECT_EQ(Options.MaxMotherBlocksFocus, 2500);
    ASSERT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(LastDialog().Kind, TDialogKind::Error);
    EXPECT_EQ(LastDialog().Text, "'12a' is not a valid integer value");
    EXPECT_EQ(CurrentPage(), "tabOptimization");
    EXPECT_TRUE(Get<QPushButton>("UpdateB")->isEnabled());

    // The integer is valid now, but the empty separator fails. 300 must still not reach the
    // options.
    Type("edtMaxMotherBlocksFocus", "300");
    Get<QComboBox>("NumbersDrawSepE")->setEditText("");
    Press("UpdateB");
    EXPECT_EQ(LastDialog().Text, "Invalid numbers separator entered.");
    EXPECT_EQ(CurrentPage(), "tabBlocksDisplay");
    EXPECT_EQ(Options.MaxMotherBlocksFocus, 2500);
    EXPECT_EQ(Options.NumberSeparator, "|");
}

TEST_F(OptionsForm, ClosingWithChangesAsks) {
    Type("edtMaxMotherBlocksFocus", "5");
    // No stands for keeping the form open.
    Dialogs.QueueNo();
    Press("CloseB");
    EXPECT_TRUE(Form->isVisible());
    ASSERT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(LastDialog().Kind, TDialogKind::Question);
    EXPECT_EQ(LastDialog().Text, "Program options changes will be lost. Do you want to proceed?");

    // Escape asks too.
    Dialogs.QueueNo();
    // Escape goes through the same question as CloseB.
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Dialogs.Shown().size(), 2u);

    Dialogs.QueueYes();
    Press("CloseB");
    EXPECT_FALSE(Form->isVisible());
    // Yes closes without applying, so the typed 5 is dropped. PendingAnswers of 0 shows each
    // queued answer was used.
    EXPECT_EQ(Options.MaxMotherBlocksFocus, 2500);
    EXPECT_EQ(Dialogs.PendingAnswers(), 0);
}

// Checking a box whose file or folder does not exist asks for one; without one the
// box is unchecked again.
TEST_F(OptionsForm, SoundAndAutoSaveNeedAnExistingFileOrFolder) {
    // An empty file is enough, since only the file's existence is checked.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.filePath("ding.wav");
    {
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Row 1 is the page that holds the sound and auto-save boxes.
    Get<QListWidget>("LV")->setCurrentRow(1);

    // The queued path names a file that does not exist, so the box must stay unchecked.
    Dialogs.QueueText(dir.filePath("missing.wav"));
    Press("chkPlaySound");
    EXPECT_FALSE(Get<QCheckBox>("chkPlaySound")->isChecked());
    EXPECT_EQ(LastDialog().Kind, TDialogKind::OpenFile);
    EXPECT_EQ(LastDialog().Title, "Sound file (.wav) selection");
    Dialogs.QueueText(wav);
    Press("chkPlaySound");
    EXPECT_TRUE(Get<QCheckBox>("chkPlaySound")->isChecked());
    EXPECT_EQ(Get<QLineEdit>("SoundFileE")->text(), wav);

    // No answers the folder dialog as a cancel.
    Dialogs.QueueNo(); // folder selection cancelled
    Press("chkAutoSave");
    EXPECT_FALSE(Get<QCheckBox>("chkAutoSave")->isChecked());
    EXPECT_EQ(LastDialog().Kind, TDialogKind::Folder);
    Dialogs.QueueText(dir.path());
    Press("chkAutoSave");
    EXPECT_TRUE(Get<QCheckBox>("chkAutoSave")->isChecked());

    // Update adds exactly one dialog, the success message, so the file and folder are not asked
    // for again.
    const std::size_t asked = Dialogs.Shown().size();
    Press("UpdateB");
    EXPECT_EQ(Dialogs.Shown().size(), asked + 1);
    EXPECT_TRUE(Options.ImprovementSoundMode);
    EXPECT_EQ(Options.ImprovementSoundName, wav.toStdString());
    EXPECT_TRUE(Options.ImprovementAutoSaveMode);
    EXPECT_EQ(Options.ImprovementAutoSaveDir, dir.path().toStdString());
    EXPECT_EQ(Dialogs.PendingAnswers(), 0);
}

// GrabOptionsForm writes a picture of the form to the given file. The size bounds only show that a
// real image was written.
TEST_F(OptionsForm, GrabWritesAPicture) {
    QTemporaryDir dir;
    const QString file = dir.filePath("preferences.png");
    GrabOptionsForm(Options, Dialogs, file);
    QImage image(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 200);
    EXPECT_GT(image.height(), 100);
}
