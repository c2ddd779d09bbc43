// The file dialogs, driven through Qt's own dialog as a user would.
#include "modal_answers.h"
#include "test_form.h"

#include "vcl/open_dialog.h"
#include "vcl/save_dialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <fstream>

namespace {

using testing_support::ModalAnswers;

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
    EXPECT_EQ(vcl::name_filter("BMP picture|*.bmp"), "BMP picture (*.bmp)");
    EXPECT_EQ(vcl::name_filter("BMP 640x480x256 grays|*.bmp"), "BMP 640x480x256 grays (*.bmp)");
    for (const char* refused : {"BMP picture", "BMP picture|", "Pictures|*.bmp|All|*"})
        EXPECT_THROW(vcl::name_filter(refused), vcl::EFormError) << refused;
}

class FileDialogTest : public ::testing::Test {
protected:
    FileDialogTest() : form(dialogs)
    {
        open = form.Bind<vcl::TOpenDialog>("OpenDialog1");
        save = form.Bind<vcl::TSaveDialog>("SaveDialog1");
    }

    std::string file(const char* name) const { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
    TTestForm form;
    vcl::TOpenDialog* open;
    vcl::TSaveDialog* save;
    ModalAnswers answers;
};

TEST_F(FileDialogTest, ConfirmingGivesTheFullPathAndOffersItAgainNextTime)
{
    std::ofstream(file("depth.bmp")) << "x";
    answers.choose_file(file("depth.bmp"));
    answers.cancel_file_dialog();
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName(), file("depth.bmp"));
    EXPECT_FALSE(open->Execute());
    EXPECT_EQ(open->FileName(), file("depth.bmp"));  // cancelling changes nothing
    ASSERT_EQ(answers.offered_names().size(), 2u);
    EXPECT_EQ(answers.offered_names()[0], "");
    EXPECT_EQ(answers.offered_names()[1], "depth.bmp");
    EXPECT_EQ(answers.dialog_filters()[0], QStringList{"BMP 640x480x256 grays (*.bmp)"});
    EXPECT_TRUE(answers.unexpected().empty());
}

TEST_F(FileDialogTest, AnOpenDialogTakesANameThatDoesNotExist)
{
    answers.choose_file(file("missing.bmp"));
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName(), file("missing.bmp"));
    EXPECT_TRUE(answers.unexpected().empty());
}

TEST_F(FileDialogTest, ASaveDialogTakesAnExistingNameWithoutAskingAndAddsNoExtension)
{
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
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        texts.append(dialog.findChild<QLabel*>(label)->text());
    for (const QAbstractButton* button : dialog.findChild<QDialogButtonBox*>("buttonBox")->buttons())
        texts.append(button->text());
    return texts;
}

TEST_F(FileDialogTest, SpeakQtsCzech)
{
    ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_cs.qm"))
        << "Qt's Czech translation (Debian's qt6-translations-l10n) is not installed";
    QStringList open_texts;
    QStringList save_texts;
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

} // namespace
