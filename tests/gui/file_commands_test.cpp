// The file commands: opening depth maps and patterns, saving the output,
// each cancelled, confirmed, failing and given an empty file.
#include "main_window_fixture.h"

#include "picture/bmp_reader.h"
#include "vcl/open_dialog.h"
#include "vcl/save_dialog.h"

#include <QFile>
#include <QMessageBox>
#include <QLabel>

#include <fstream>

namespace {

using testing_support::dotted_pattern;
using testing_support::sample_depth_map;
using testing_support::write_bytes;
using testing_support::write_picture;
using testing_support::write_text;

// Each test starts with a window showing a known pattern and a readable depth map that is on the
// disk but not yet opened, so Convert is still disabled.
class FileCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Before open_window, which looks for the pattern while the window opens.
        put_pattern(pattern);
        open_window();
        write_bytes(file("depth.bmp"), sample_depth_map());
    }

    // Saved files are compared as pixels through the program's own reader, so the tests do not
    // depend on how the header is written.
    picture::Raster decoded(const std::string& path) const
    {
        return picture::decode_bmp(testing_support::read_bytes(path));
    }

    static std::string text_of(const std::string& path)
    {
        const testing_support::Bytes bytes = testing_support::read_bytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // Initialised with the fixture object, before SetUp runs and uses it.
    const picture::Raster pattern = dotted_pattern(60, 40, 11);
};

TEST_F(FileCommandsTest, OpeningADepthMapNamesItShowsItAndEnablesConvert)
{
    open_depth_map(file("depth.bmp"));
    EXPECT_EQ(stereo::bmp_name, file("depth.bmp"));
    EXPECT_EQ(form->Label2->Caption(), file("depth.bmp"));
    EXPECT_EQ(form->Image3->Picture().Bitmap().Width(), 640);
    EXPECT_EQ(form->Image3->Picture().Bitmap().Height(), 480);
    // Only the widget is small; the bitmap behind it keeps its 640 x 480 pixels.
    EXPECT_EQ(form->Image3->widget()->size(), QSize(57, 43));  // shown scaled
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_TRUE(answers.boxes().empty());
}

// A depth map is opened first, so that there is a name, a caption and an enabled button for a
// cancelled dialog to disturb.
TEST_F(FileCommandsTest, CancellingEitherOpenChangesNothing)
{
    open_depth_map(file("depth.bmp"));
    cancel(form->OtevtBMP1);
    cancel(form->Otevtvzor1);
    EXPECT_EQ(stereo::bmp_name, file("depth.bmp"));
    EXPECT_EQ(form->Label2->Caption(), file("depth.bmp"));
    EXPECT_EQ(form->Image1->Picture().Bitmap().raster(), pattern);
    EXPECT_TRUE(form->Button1->Enabled());
}

TEST_F(FileCommandsTest, CancellingTheFirstOpenLeavesConvertDisabled)
{
    cancel(form->OtevtBMP1);
    EXPECT_TRUE(stereo::bmp_name.empty());
    EXPECT_FALSE(form->Button1->Enabled());
}

TEST_F(FileCommandsTest, TheSecondDepthMapReplacesTheFirst)
{
    // The same grey everywhere, so a single pixel is enough to tell this preview from the first
    // one.
    write_bytes(file("flat.bmp"), testing_support::depth_map_file([](int, int) { return std::uint8_t{128}; }));
    open_depth_map(file("depth.bmp"));
    open_depth_map(file("flat.bmp"));
    EXPECT_EQ(stereo::bmp_name, file("flat.bmp"));
    EXPECT_EQ(form->Label2->Caption(), file("flat.bmp"));
    EXPECT_EQ(form->Image3->Picture().Bitmap().raster().pixel(5, 5), qRgb(128, 128, 128));
}

// The name and the caption are set before the preview is loaded, so they stay when loading fails,
// while the step after it is not reached.
TEST_F(FileCommandsTest, ADepthMapThatIsNoBitmapIsStillChosenButNotShown)
{
    write_text(file("notes.bmp"), "not a bitmap");
    answers.acknowledge_box();
    open_depth_map(file("notes.bmp"));
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].text, "Bitmap image is not valid.");
    EXPECT_EQ(stereo::bmp_name, file("notes.bmp"));
    EXPECT_EQ(form->Label2->Caption(), file("notes.bmp"));
    EXPECT_TRUE(form->Image3->Picture().Bitmap().Empty());
    EXPECT_FALSE(form->Button1->Enabled());  // the handler ended before enabling it
}

// The button was enabled by the first file and a failure does not take that back. Afterwards the
// preview and the chosen name belong to different files: the picture is from depth.bmp, the name
// is notes.bmp.
TEST_F(FileCommandsTest, AFailedDepthMapLeavesThePreviousPreviewAndConvertEnabled)
{
    write_text(file("notes.bmp"), "BM but nothing more");
    open_depth_map(file("depth.bmp"));
    const picture::Raster preview = form->Image3->Picture().Bitmap().raster();
    answers.acknowledge_box();
    open_depth_map(file("notes.bmp"));
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(form->Image3->Picture().Bitmap().raster(), preview);
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_EQ(stereo::bmp_name, file("notes.bmp"));  // the next conversion reads this one
}

// A file of no bytes counts as an empty picture, not as a broken one, so the handler runs to its
// end. The preview keeps its size although there is nothing to show.
TEST_F(FileCommandsTest, AnEmptyDepthMapEmptiesThePreviewWithoutAnError)
{
    open_depth_map(file("depth.bmp"));
    write_bytes(file("empty.bmp"), {});
    open_depth_map(file("empty.bmp"));
    EXPECT_TRUE(answers.boxes().empty());
    EXPECT_TRUE(form->Image3->Picture().Bitmap().Empty());
    EXPECT_EQ(form->Image3->widget()->size(), QSize(57, 43));
    EXPECT_EQ(stereo::bmp_name, file("empty.bmp"));
    EXPECT_EQ(form->Label2->Caption(), file("empty.bmp"));
    EXPECT_TRUE(form->Button1->Enabled());
}

TEST_F(FileCommandsTest, AnAmpersandInThePathUnderlinesTheNextCharacter)
{
    write_bytes(file("R&D.bmp"), sample_depth_map());
    open_depth_map(file("R&D.bmp"));
    EXPECT_EQ(form->Label2->Caption(), file("R&D.bmp"));
    // Caption gives the text as it was set, so the underlining can be seen only in the label's own
    // markup.
    const QString shown = static_cast<QLabel*>(form->Label2->widget())->text();
    EXPECT_TRUE(shown.contains("R<u>D</u>.bmp")) << shown.toStdString();
    // The ampersand is used up as the mark for the D after it; it is not shown as a character.
    EXPECT_FALSE(shown.contains("&amp;"));
}

TEST_F(FileCommandsTest, OpeningAPatternReplacesTheViewAndTakesItsSize)
{
    const picture::Raster small = dotted_pattern(30, 20, 12);
    write_picture(file("small.bmp"), small);
    open_pattern(file("small.bmp"));
    EXPECT_EQ(form->Image1->Picture().Bitmap().raster(), small);
    // The corner stays at 16, 40 and only the size follows the picture, here from 60 x 40 to 30 x
    // 20.
    EXPECT_EQ(form->Image1->widget()->geometry(), QRect(16, 40, 30, 20));
    EXPECT_TRUE(stereo::bmp_name.empty());
    EXPECT_FALSE(form->Button1->Enabled());
}

// Three failures, each with its own message: no bitmap at all, a bitmap that ends too early, and a
// file that is not there. The view is compared after each of the first two, so a picture replaced
// before the failure would be noticed.
TEST_F(FileCommandsTest, APatternThatFailsLeavesTheViewAsItWas)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* shown;
    } cases[] = {
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, "Bitmap image is not valid."},
        {"short.bmp", {'B', 'M', 0x36, 0, 0, 0}, "Stream read error."},
    };
    for (const auto& c : cases) {
        write_bytes(file(c.name), c.bytes);
        answers.acknowledge_box();
        open_pattern(file(c.name));
        // The boxes add up over the cases: the pointer difference is the index of the case, so 1
        // box is expected after the first and 2 after the second.
        ASSERT_EQ(answers.boxes().size(), 1u + (&c - cases));
        EXPECT_EQ(answers.boxes().back().text, c.shown) << c.name;
        EXPECT_EQ(form->Image1->Picture().Bitmap().raster(), pattern) << c.name;
        EXPECT_EQ(form->Image1->widget()->geometry(), QRect(16, 40, 60, 40)) << c.name;
    }
    answers.acknowledge_box();
    open_pattern(file("missing.bmp"));
    EXPECT_EQ(answers.boxes().back().text, QString::fromStdString("Cannot open file " + file("missing.bmp") + "."));
}

TEST_F(FileCommandsTest, AnEmptyPatternEmptiesTheViewAtItsSize)
{
    write_bytes(file("empty.bmp"), {});
    open_pattern(file("empty.bmp"));
    EXPECT_TRUE(answers.boxes().empty());
    EXPECT_TRUE(form->Image1->Picture().Bitmap().Empty());
    // An empty picture has no size to take over, so the view keeps the 60 x 40 of the pattern
    // before it.
    EXPECT_EQ(form->Image1->widget()->geometry(), QRect(16, 40, 60, 40));
}

TEST_F(FileCommandsTest, BothOpenCommandsShareOneDialogThatOffersTheLastFile)
{
    write_picture(file("other.bmp"), dotted_pattern(60, 40, 13));
    open_depth_map(file("depth.bmp"));
    open_pattern(file("other.bmp"));
    // Opens the dialog a third time only to see which name it offers; cancelling leaves the name
    // at other.bmp.
    cancel(form->OtevtBMP1);
    ASSERT_EQ(answers.offered_names().size(), 3u);
    // Entry 1 is what the pattern command offered, the file chosen by the depth map command before
    // it. Entry 0 belongs to the first opening, when nothing had been chosen.
    EXPECT_EQ(answers.offered_names()[1], "depth.bmp");
    EXPECT_EQ(answers.offered_names()[2], "other.bmp");
    EXPECT_EQ(answers.dialog_filters()[0], QStringList{"BMP 640x480x256 grays (*.bmp)"});
    EXPECT_EQ(form->OpenDialog1->FileName(), file("other.bmp"));
}

// The ending is added whatever was typed, even when the name already has it in either case. The
// dialog keeps the typed name, so saving again under the offered one writes the same file and does
// not add a further ending.
TEST_F(FileCommandsTest, SavingAlwaysAppendsBmpAndOffersTheNameWithoutIt)
{
    open_depth_map(file("depth.bmp"));
    click_convert();
    const struct {
        const char* typed;
        // The second case types the name of the file the first one wrote, yet no question comes
        // up, because the file to be written is out.bmp.bmp, which is new.
        const char* written;
    } cases[] = {{"out", "out.bmp"}, {"out.bmp", "out.bmp.bmp"}, {"výstup.BMP", "výstup.BMP.bmp"}};
    for (const auto& c : cases) {
        save_as(file(c.typed));
        EXPECT_EQ(decoded(file(c.written)), output()) << c.typed;
        EXPECT_EQ(form->SaveDialog1->FileName(), file(c.typed));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file("out"))));
    // Opened once more just to record the name and the filter it offers.
    cancel(form->UloitBMP1);
    EXPECT_EQ(answers.offered_names().back().toStdString(), "výstup.BMP");
    EXPECT_EQ(answers.dialog_filters().back(), QStringList{"BMP picture (*.bmp)"});
}

// The typed name is torus, but the question is about torus.bmp, the file that would be lost.
// Answering No lets the test end without a save.
TEST_F(FileCommandsTest, SavingOverAFileAsksInQtsCzechNamingTheFileWritten)
{
    write_text(file("torus.bmp"), "the depth map");
    open_depth_map(file("depth.bmp"));
    click_convert();
    answers.answer_box(QMessageBox::No);
    save_as(file("torus"));
    ASSERT_EQ(answers.boxes().size(), 1u);
    const testing_support::SeenBox& question = answers.boxes()[0];
    EXPECT_EQ(question.title, "Uložit jako");
    EXPECT_EQ(question.text, "Soubor torus.bmp již existuje.\nChcete jej nahradit?");
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.button_texts, (QStringList{"&Ano", "&Ne"}));
    EXPECT_FALSE(question.button_icons);
}

// Declining the question must leave three things right: the old file byte for byte, no file under
// the bare name, and the confirmed name kept in the dialog for the next try.
TEST_F(FileCommandsTest, NoOrClosingTheQuestionWritesNothingAndKeepsTheConfirmedName)
{
    const std::vector<std::uint8_t> old_bytes = sample_depth_map();
    write_bytes(file("torus.bmp"), old_bytes);
    open_depth_map(file("depth.bmp"));
    click_convert();
    // NoButton: the question closed from its title bar.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::NoButton}) {
        answers.answer_box(answer);
        save_as(file("torus"));
        EXPECT_EQ(testing_support::read_bytes(file("torus.bmp")), old_bytes) << answer;
        EXPECT_EQ(form->SaveDialog1->FileName(), file("torus")) << answer;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file("torus")))) << answer;
    }
    ASSERT_EQ(answers.boxes().size(), 2u);  // and no error box
    // Both answers are arranged before the command is triggered, because the dialog and the
    // question come and go within that call. No name is typed this time: confirming the offered
    // torus leads to the same question again.
    answers.answer_box(QMessageBox::No);
    answers.confirm_file_dialog();
    form->UloitBMP1->action()->trigger();
    EXPECT_EQ(answers.offered_names().back(), "torus");
    EXPECT_EQ(testing_support::read_bytes(file("torus.bmp")), old_bytes);
}

TEST_F(FileCommandsTest, YesReplacesTheFileWithTheOutput)
{
    write_text(file("out.bmp"), "old contents");
    open_depth_map(file("depth.bmp"));
    click_convert();
    answers.answer_box(QMessageBox::Yes);
    save_as(file("out"));
    ASSERT_EQ(answers.boxes().size(), 1u);
    // The old contents are no bitmap, so decoding succeeds only if the file was really replaced.
    EXPECT_EQ(decoded(file("out.bmp")), output());
}

// Only the name with its ending decides whether to ask. The file called out exists and is what was
// typed, but it is not the one written, so it has to keep its text.
TEST_F(FileCommandsTest, ANameNotThereYetAsksNothingEvenWhenTheNameWithoutBmpIs)
{
    write_text(file("out"), "a file the dialog sees");
    open_depth_map(file("depth.bmp"));
    click_convert();
    save_as(file("out"));
    EXPECT_TRUE(answers.boxes().empty());
    EXPECT_EQ(decoded(file("out.bmp")), output());
    EXPECT_EQ(text_of(file("out")), "a file the dialog sees");
}

// The question does not depend on a conversion having run. The first save is declined and the
// second accepted, so the white picture is written only then.
TEST_F(FileCommandsTest, TheSaveBeforeAnyConversionAsksToo)
{
    write_text(file("blank.bmp"), "old contents");
    answers.answer_box(QMessageBox::No);
    save_as(file("blank"));
    EXPECT_EQ(text_of(file("blank.bmp")), "old contents");
    answers.answer_box(QMessageBox::Yes);
    save_as(file("blank"));
    EXPECT_EQ(decoded(file("blank.bmp")), picture::white_picture(640, 480));
    EXPECT_EQ(answers.boxes().size(), 2u);
}

TEST_F(FileCommandsTest, AFolderOfTheNameIsNotOfferedForReplacing)
{
    // A folder takes the name the save would write to. It exists but cannot be replaced by a file,
    // so the save goes straight to the error.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(file("out.bmp"))));
    answers.acknowledge_box();
    save_as(file("out"));
    // A single box, and a critical one: the question about replacing did not come before it.
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(answers.boxes()[0].text, QString::fromStdString("Cannot create file " + file("out.bmp") + "."));
}

TEST_F(FileCommandsTest, SavingBeforeAnyConversionWritesTheWhitePictureAndConversionsStillWork)
{
    save_as(file("blank"));
    const picture::Raster blank = decoded(file("blank.bmp"));
    EXPECT_EQ(blank, picture::white_picture(640, 480));
    // The save writes the white picture without putting it into the view, which stays empty until
    // a conversion.
    EXPECT_TRUE(form->image2->Picture().Bitmap().Empty());

    open_depth_map(file("depth.bmp"));
    click_convert();
    // Compared with the reference to show that the earlier save left nothing behind that changes a
    // later conversion.
    EXPECT_EQ(output(), reference_output(tile_for(pattern), file("depth.bmp")));
    save_as(file("after"));
    EXPECT_EQ(decoded(file("after.bmp")), output());
}

TEST_F(FileCommandsTest, ASaveThatCannotCreateItsFileNamesItWithTheBmp)
{
    answers.acknowledge_box();
    // The folder gone was never made, so creating the file fails. The message names the path with
    // the ending added, not the one typed.
    save_as(file("gone/out"));
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].text, QString::fromStdString("Cannot create file " + file("gone/out.bmp") + "."));
}

} // namespace
