// The file dialogs, driven through Qt's own dialog as a user would.
#include "modal_answers.h"
#include "test_form.h"

#include "vcl/open_dialog.h"
#include "vcl/save_dialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include "qt_temp_folder.h"
#include <QTest>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testing_support::ModalAnswers;

// Builds one form holding an open and a save dialog, then runs each dialog against answers queued
// beforehand. Execute blocks until its dialog is closed, so a test first queues a choice or a
// cancellation, in the order the dialogs will appear, and then calls Execute. What the user would
// have seen is read back from the answers object or gathered by a callback while the dialog is up.
// A final check of unexpected() catches any window the test did not plan for.
const std::string dialogs = test_form_text(R"(
  object OpenDialog1: TOpenDialog
    Filter = 'BMP 640x480x256 grays|*.bmp'
  end
  object SaveDialog1: TSaveDialog
    Filter = 'BMP picture|*.bmp'
  end
)");

TEST(FileFilter, IsTheDescriptionWithItsPattern)
{
    // The text before the bar becomes the label and the text after it goes into the parentheses,
    // which is the form Qt takes as a name filter.
    EXPECT_EQ(vcl::name_filter("BMP picture|*.bmp"), "BMP picture (*.bmp)");
    EXPECT_EQ(vcl::name_filter("BMP 640x480x256 grays|*.bmp"), "BMP 640x480x256 grays (*.bmp)");
    // Refused in turn: no bar at all, a bar with an empty pattern, and two description and pattern
    // pairs in one string.
    for (const char* refused : {"BMP picture", "BMP picture|", "Pictures|*.bmp|All|*"})
        EXPECT_THROW(vcl::name_filter(refused), vcl::EFormError) << refused;
}

class FileDialogTest : public ::testing::Test {
protected:
    FileDialogTest() : form(dialogs)
    {
        // Bind looks the dialogs up in the finished form, so this runs in the body, after the
        // initializer has built it. The fixture never deletes the pointers.
        open = form.Bind<vcl::TOpenDialog>("OpenDialog1");
        save = form.Bind<vcl::TSaveDialog>("SaveDialog1");
    }

    std::string file(const char* name) const { return dir.filePath(name).toStdString(); }

    // Members are destroyed in reverse order: the answers go first, then the form with its
    // dialogs, and the folder last, so its files outlast everything that may list them.
    testing_support::QtTempFolder dir;
    TTestForm form;
    vcl::TOpenDialog* open;
    vcl::TSaveDialog* save;
    ModalAnswers answers;
};

TEST_F(FileDialogTest, ConfirmingGivesTheFullPathAndOffersItAgainNextTime)
{
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the dialog opens.
    std::ofstream(file("depth.bmp")) << "x";
    // Two answers for two Execute calls: the first picks the file, the second cancels the dialog
    // that should offer it again.
    answers.choose_file(file("depth.bmp"));
    answers.cancel_file_dialog();
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName(), file("depth.bmp"));
    EXPECT_FALSE(open->Execute());
    EXPECT_EQ(open->FileName(), file("depth.bmp"));  // cancelling changes nothing
    // Stops the test here if a dialog did not come up, since the lines below index both entries.
    ASSERT_EQ(answers.offered_names().size(), 2u);
    EXPECT_EQ(answers.offered_names()[0], "");
    // The name is offered without its folder, although FileName() returns the full path.
    EXPECT_EQ(answers.offered_names()[1], "depth.bmp");
    EXPECT_EQ(answers.dialog_filters()[0], QStringList{"BMP 640x480x256 grays (*.bmp)"});
    EXPECT_TRUE(answers.unexpected().empty());
}

TEST_F(FileDialogTest, AnOpenDialogTakesANameThatDoesNotExist)
{
    // No file is created here, so an existence check in the dialog would keep the choice from
    // being accepted.
    answers.choose_file(file("missing.bmp"));
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName(), file("missing.bmp"));
    EXPECT_TRUE(answers.unexpected().empty());
}

TEST_F(FileDialogTest, ASaveDialogTakesAnExistingNameWithoutAskingAndAddsNoExtension)
{
    // The name both exists and lacks the filter's .bmp, so one choice tests both rules: a question
    // would show up in the answers, an added extension in FileName().
    std::ofstream(file("out")) << "old";
    answers.choose_file(file("out"));
    ASSERT_TRUE(save->Execute());
    EXPECT_EQ(save->FileName(), file("out"));
    EXPECT_EQ(answers.dialog_filters().at(0), QStringList{"BMP picture (*.bmp)"});
    EXPECT_TRUE(answers.boxes().empty());
    EXPECT_TRUE(answers.unexpected().empty());  // no overwrite question came
}

// What a file dialog says: its title, its labels and its buttons.
QStringList texts_of(const QFileDialog& dialog)
{
    QStringList texts{dialog.windowTitle()};
    // These are the object names Qt gives the labels inside its own file dialog. findChild returns
    // null for an absent name and the result is used at once, so the helper needs Qt's widget
    // dialog, not a native one.
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        texts.append(dialog.findChild<QLabel*>(label)->text());
    for (const QAbstractButton* button : dialog.findChild<QDialogButtonBox*>("buttonBox")->buttons())
        texts.append(button->text());
    return texts;
}

TEST_F(FileDialogTest, SpeakQtsCzech)
{
    // Checked first so that a missing translation is reported as such and not as a list of
    // differing texts.
    ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_cs.qm"))
        << "Qt's Czech translation (Debian's qt6-translations-l10n) is not installed";
    QStringList open_texts;
    QStringList save_texts;
    // The callback copies the texts while the dialog is up; the lists are captured by reference
    // and must live until both Execute calls have returned.
    answers.cancel_file_dialog([&](QFileDialog& dialog) { open_texts = texts_of(dialog); });
    answers.cancel_file_dialog([&](QFileDialog& dialog) { save_texts = texts_of(dialog); });
    EXPECT_FALSE(open->Execute());
    EXPECT_FALSE(save->Execute());
    // Qt's English: "Open", "Look in:", "File &name:", "Files of type:",
    // "&Open" or "&Save", "Cancel"; the save dialog's title "Save As".
    EXPECT_EQ(open_texts, (QStringList{"Otevřít", "Hledat v:", "Název &souboru:", "Soubory typu:", "&Otevřít", "Zrušit"}));
    EXPECT_EQ(save_texts,
              (QStringList{"Uložit jako", "Hledat v:", "Název &souboru:", "Soubory typu:", "&Uložit", "Zrušit"}));
    EXPECT_TRUE(answers.unexpected().empty());
}

// Whether every column of the dialog's list, its heading and its entries,
// shows whole, and the list shows every column, once the folder's entries
// are in.
struct ColumnsSeen {
    // The flags start out false, so a callback that never runs fails the test.
    bool loaded = false;
    std::vector<std::string> cut;  // the headings of the columns that do not fit
    bool all_in_view = false;
    bool within_screen = false;
};

ColumnsSeen columns_of(QFileDialog& dialog, int entries)
{
    ColumnsSeen seen;
    auto* list = dialog.findChild<QTreeView*>("treeView");
    // The folder is read in the background, so this runs the event loop until the row count
    // matches, for at most 5000 ms. On a timeout loaded stays false and the measuring still goes
    // on.
    seen.loaded = QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == entries; }, 5000);
    QTest::qWait(50);  // the entries' sizes, types and dates come in a little later
    const QHeaderView& header = *list->header();
    for (int column = 0; column < header.count(); ++column) {
        // QTreeView makes this function protected while its base class has it public; the cast
        // gives access and the virtual call still reaches the tree's own version.
        const int contents = static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column);
        // A column must fit the wider of its entries and its heading: with entries of 95 pixels
        // and a heading of 60, a width of 80 counts as cut.
        const int needed = std::max(contents, header.sectionSizeHint(column));
        if (header.sectionSize(column) < needed)
            seen.cut.push_back(list->model()->headerData(column, Qt::Horizontal).toString().toStdString());
    }
    // The header's length is the sum of its column widths; beyond the viewport's width, part of
    // the list would need scrolling.
    seen.all_in_view = header.length() <= list->viewport()->width();
    seen.within_screen = dialog.width() <= dialog.screen()->availableGeometry().width();
    return seen;
}

TEST_F(FileDialogTest, OpenAndSaveShowTheSizeTypeAndDateOfTheFolderWhole)
{
    {
        // The inner block closes the stream, so the full size is on disk before a dialog reads it.
        std::ofstream depth(file("hloubka.bmp"), std::ios::binary);
        depth << std::string(308278, 'x');  // 301 KiB
    }
    std::ofstream(file("vzor.bmp")) << "x";
    // The casts give both pointers the common base type that the braced list needs.
    for (vcl::TFileDialog* dialog : {static_cast<vcl::TFileDialog*>(open), static_cast<vcl::TFileDialog*>(save)}) {
        SCOPED_TRACE(dialog->ClassName());
        ColumnsSeen seen;
        answers.choose_file(file("vzor.bmp"));  // the next one starts in this folder
        // The count of 2 stands for the two .bmp files written above.
        answers.cancel_file_dialog([&](QFileDialog& shown) { seen = columns_of(shown, 2); });
        ASSERT_TRUE(dialog->Execute());
        EXPECT_FALSE(dialog->Execute());
        EXPECT_TRUE(seen.loaded);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(seen.cut.empty()) << seen.cut.front();
        EXPECT_TRUE(seen.all_in_view);
        EXPECT_TRUE(seen.within_screen);
    }
    EXPECT_TRUE(answers.unexpected().empty());
}

} // namespace
