// Export and Export Animation through the real window: the files are byte
// for byte what kovrel-convert writes with the same options, a file is
// replaced only when the user says so, and a cancelled animation leaves
// nothing behind.
#include "studio_fixture.h"

#include "animations.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace testing_support {
namespace {

using kovrel::studio::SizeChoice;
using kovrel::studio::StudioWindow;

// Works the real window through its named widgets and compares the files it exports with those the
// converter writes for matching options. A test opens the window, gives it a pattern and depth
// maps, sets options, exports, waits for the file or for the signal that an animation has ended,
// and then reads the bytes. Answers to dialogs must be set up before the click that brings them
// up, because the click does not return until the dialog is closed. Tests that loop over cases
// destroy the window without closing it, so that each case begins from the defaults.
void choose_size(StudioWindow& window, SizeChoice choice)
{
    auto* size = window.findChild<QComboBox*>("size");
    // Each entry carries its SizeChoice as an int, so the entry is found by its value and the list
    // may change its order. For a choice that is not in the list findData gives -1, which would
    // leave nothing selected.
    size->setCurrentIndex(size->findData(int(choice)));
}

void tick(StudioWindow& window, const char* name)
{
    // Setting the state, rather than clicking, leaves a box that is already ticked as it is.
    window.findChild<QCheckBox*>(name)->setChecked(true);
}

// One picture described twice: set puts the options into the window's widgets, and
// converter_options says the same to the converter. The two must be changed together, or the bytes
// will differ.
struct ExportCase {
    const char* name;
    const char* file;  // its extension chooses the format
    std::function<void(StudioWindow&)> set;
    QStringList converter_options;
    // When true, the converter is given no pattern file, since the dots take its place.
    bool random_dots = false;
};

class ExportTest : public StudioTest {};

TEST_F(ExportTest, ExportWritesWhatTheConverterWritesByteForByte)
{
    // Each row opens a new window, so a row lists only what differs from the defaults. The size is
    // always told to the converter, 500x300 being the map's own.
    const std::vector<ExportCase> cases = {
        {"the defaults, PNG", "plain.png", [](auto&) {}, {"--size", "500x300"}},
        {"the defaults, BMP", "plain.bmp", [](auto&) {}, {"--size", "500x300"}},
        {"a capital extension", "LOUD.BMP", [](auto&) {}, {"--size", "500x300"}},
        {"inverted and smooth", "deep.png",
         [](auto& w) {
             tick(w, "invert");
             tick(w, "smooth");
         },
         {"--size", "500x300", "--invert", "--smooth"}},
        {"stretched to full HD", "wide.png",
         [](auto& w) {
             // Full HD is wider in shape than the map, 16:9 against 5:3, so stretching gives
             // another picture than keeping the aspect.
             choose_size(w, SizeChoice::full_hd);
             tick(w, "stretch");
         },
         {"--size", "1920x1080", "--fit=stretch"}},
        {"kept aspect at a custom size", "custom.bmp",
         [](auto& w) {
             // The custom size is chosen before the numbers are set. A 500x300 map that keeps its
             // shape in a 700x700 picture covers 700x420 of it, so the case also takes in the part
             // left over.
             choose_size(w, SizeChoice::custom);
             w.template findChild<QSpinBox*>("width")->setValue(700);
             w.template findChild<QSpinBox*>("height")->setValue(700);
         },
         {"--size", "700x700"}},
        {"random dots with a seed", "dots.png",
         [](auto& w) {
             tick(w, "randomDots");
             // Zero is a seed like any other and must not be taken for no seed.
             w.template findChild<QSpinBox*>("seed")->setValue(0);
         },
         {"--size", "500x300", "--random-dot=0"}, true},
        {"symmetric, its defaults", "symmetric.png", [](auto& w) { tick(w, "symmetric"); },
         {"--size", "500x300", "--symmetric"}},
        {"symmetric, every option of it, BMP", "everything.bmp",
         [](auto& w) {
             // The rendering is switched to symmetric before the oversampling and the pixels per
             // inch are set, as both belong to it.
             tick(w, "symmetric");
             w.template findChild<QSpinBox*>("oversampling")->setValue(8);
             w.template findChild<QSpinBox*>("pixelsPerInch")->setValue(1200);
             tick(w, "convergenceDots");
             tick(w, "scalePattern");
             tick(w, "smooth");
         },
         {"--size", "500x300", "--symmetric", "--oversample", "8", "--dpi", "1200", "--dots", "--scale-pattern",
          "--smooth"}},
        {"symmetric random dots at full HD, one sample a pixel", "symmetric-dots.png",
         [](auto& w) {
             choose_size(w, SizeChoice::full_hd);
             tick(w, "symmetric");
             // The seed is left as the window has it, and the converter is told the same one as
             // --random-dot=1.
             tick(w, "randomDots");
             w.template findChild<QSpinBox*>("oversampling")->setValue(1);
             w.template findChild<QSpinBox*>("pixelsPerInch")->setValue(50);
         },
         {"--size", "1920x1080", "--symmetric", "--oversample", "1", "--dpi", "50", "--random-dot=1"}, true},
        {"classic with the dots and the pattern scaled", "classic-helped.png",
         [](auto& w) {
             // Here symmetric stays off: the convergence dots and the scaled pattern must work in
             // the classic rendering too.
             tick(w, "convergenceDots");
             tick(w, "scalePattern");
             tick(w, "invert");
         },
         {"--size", "500x300", "--dots", "--scale-pattern", "--invert"}},
    };
    for (const ExportCase& option : cases) {
        SCOPED_TRACE(option.name);
        open_window();
        window->open_pattern(bytes_of(pattern));
        window->open_depth_maps({bytes_of(map)});
        // The options are set after the files are open, so they must act on a picture that is
        // already there.
        option.set(*window);
        // The two programs write under different prefixes but with the same extension, as the
        // extension chooses the format.
        const std::string exported = folder.folder().file(std::string("studio-") + option.file);
        ASSERT_TRUE(window->export_to(bytes_of(exported)));
        // The file may come after export_to has returned, so it is waited for, up to 20 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !read_bytes(exported).empty(); }, 20000));
        QStringList arguments = option.converter_options;
        const std::string converted = folder.folder().file(std::string("convert-") + option.file);
        arguments << QString::fromStdString(map);
        // The converter takes its files in the order map, pattern, output; with random dots only
        // the map and the output are given.
        if (!option.random_dots)
            arguments << QString::fromStdString(pattern);
        arguments << QString::fromStdString(converted);
        const ConverterRun run = run_converter(arguments);
        ASSERT_EQ(run.exit_code, 0) << run.standard_error;
        EXPECT_EQ(read_bytes(exported), read_bytes(converted));
        window.reset();
    }
}

TEST_F(ExportTest, TheSaveDialogAsksBeforeReplacingWithNoAsTheDefault)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    // Three bytes that are no picture: any write to the file would show.
    const std::string existing = folder.folder().write("existing.png", Bytes{1, 2, 3});
    {
        ModalAnswers answers;
        // The answers are given in the order the dialogs come: first the file dialog, then the
        // question about replacing.
        answers.choose_file(existing);
        // It starts as NoButton, so the check for No below also fails if the question was never
        // asked.
        QMessageBox::StandardButton default_button = QMessageBox::NoButton;
        // The default button is read while the box is still open, as the box is gone once the
        // click returns.
        answers.answer_box(QMessageBox::No, [&](QMessageBox& box) {
            default_button = box.standardButton(box.defaultButton());
        });
        window->findChild<QPushButton*>("export")->click();
        // No answer left over means that both the file dialog and the question came up.
        EXPECT_EQ(answers.unanswered_answers(), 0);
        EXPECT_TRUE(answers.unexpected().empty());
        EXPECT_EQ(default_button, QMessageBox::No);
        ASSERT_EQ(answers.boxes().size(), 1u);
        EXPECT_TRUE(answers.boxes()[0].text.contains("existing.png"));
        EXPECT_EQ(read_bytes(existing), (Bytes{1, 2, 3}));  // No keeps the file
    }

    // Yes replaces it with the picture; a name without an extension is a PNG.
    {
        // Three answers serve two clicks: the first click uses the file and the Yes, the second
        // only the name, since named.png is not there yet and nothing is asked.
        ModalAnswers replace;
        replace.choose_file(existing);
        replace.answer_box(QMessageBox::Yes);
        replace.choose_file(folder.folder().file("named"));
        window->findChild<QPushButton*>("export")->click();
        window->findChild<QPushButton*>("export")->click();
        EXPECT_EQ(replace.unanswered_answers(), 0);
        // One run of the converter serves both comparisons below, as the two exports are the same
        // picture under different names.
        const ConverterRun run = run_converter({"-q", "--size", "500x300", QString::fromStdString(map),
                                                QString::fromStdString(pattern), folder.filePath("expected.png")});
        ASSERT_EQ(run.exit_code, 0) << run.standard_error;
        EXPECT_EQ(read_bytes(existing), read_bytes(folder.folder().file("expected.png")));
        EXPECT_EQ(read_bytes(folder.folder().file("named.png")), read_bytes(folder.folder().file("expected.png")));
    }

    // With the BMP type chosen, a name without an extension is a BMP.
    QFileDialog* seen = nullptr;
    QTimer choose_type;
    // The click further down does not return while the dialog is open, so the dialog is worked
    // from this timer, which goes on firing in the dialog's own event loop.
    QObject::connect(&choose_type, &QTimer::timeout, [&] {
        // This is null until the file dialog is up, and also if some other window is the modal
        // one.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Typed once the folder is listed, as a user does: the listing
        // selects the name suggested when that file is there.
        auto* listed = dialog != nullptr ? dialog->findChild<QListView*>("listView") : nullptr;
        // Not listed yet: try again at the next tick. The list cannot stay empty, since the folder
        // already holds the files written above.
        if (listed == nullptr || listed->model()->rowCount(listed->rootIndex()) == 0)
            return;
        // The timer goes on ticking after the name is typed, so a dialog already dealt with is
        // left alone.
        if (dialog != seen) {
            seen = dialog;
            // The type chosen from the dialog's list, and a name typed.
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            // (what a click on the list's second entry does)
            types->setCurrentIndex(1);
            // Qt sends these two signals only for a choice made by the user, not for
            // setCurrentIndex, so they are sent by hand for the dialog to take up the new type.
            emit types->activated(1);
            emit types->textActivated(types->itemText(1));
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(folder.filePath("typed"));
            // accept() is protected in QFileDialog but public in QDialog. As it is virtual, the
            // call through the base class still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();  // Qt's own checks run, as for the button
        }
    });
    choose_type.start(1);
    window->findChild<QPushButton*>("export")->click();
    // Still null would mean that the timer never found the dialog. The pointer is only compared
    // from here on, as the dialog itself may be gone.
    ASSERT_NE(seen, nullptr);
    const ConverterRun bmp = run_converter({"--size", "500x300", QString::fromStdString(map),
                                            QString::fromStdString(pattern), folder.filePath("expected.bmp")});
    ASSERT_EQ(bmp.exit_code, 0) << bmp.standard_error;
    EXPECT_EQ(read_bytes(folder.folder().file("typed.bmp")), read_bytes(folder.folder().file("expected.bmp")))
        << ::testing::PrintToString(folder.folder().entries());
    // The suffix must come from the type chosen and not from PNG, the type a bare name had before.
    EXPECT_FALSE(std::filesystem::exists(folder.folder().file("typed.png")));
}

TEST_F(ExportTest, AnExportThatCannotBeWrittenSaysWhyAndLeavesNoFile)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    ModalAnswers answers;
    answers.acknowledge_box();
    // The folder "missing" does not exist, so the file cannot be created although its name is a
    // good one.
    const std::string nowhere = folder.folder().file("missing/picture.png");
    window->export_to(bytes_of(nowhere));
    EXPECT_EQ(answers.unanswered_answers(), 0);
    ASSERT_EQ(answers.boxes().size(), 1u);
    // The whole of the standard error is compared below, so -q keeps the converter from saying
    // anything besides the error.
    const ConverterRun run = run_converter({"-q", "--size", "500x300", QString::fromStdString(map),
                                            QString::fromStdString(pattern), QString::fromStdString(nowhere)});
    // The exit code is 1 for a file that could not be written; a name that is refused gives 2, as
    // the next test shows.
    EXPECT_EQ(run.exit_code, 1);
    // The converter's own message, without its program's name.
    EXPECT_EQ("kovrel-convert: " + answers.boxes()[0].text.toStdString() + "\n", run.standard_error);
}

TEST_F(ExportTest, ANameTheConverterRefusesIsRefusedWithItsReason)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    // Three names with picture extensions that a still export does not write. The capitals of
    // clip.GIF must not get it past the check.
    for (const char* name : {"photo.jpg", "clip.GIF", "page.tiff"}) {
        SCOPED_TRACE(name);
        const std::string file = folder.folder().file(name);
        ModalAnswers answers;
        answers.acknowledge_box();
        // A refused name is known at once, so export_to itself returns false and there is nothing
        // to wait for.
        EXPECT_FALSE(window->export_to(bytes_of(file)));
        EXPECT_EQ(answers.unanswered_answers(), 0);
        ASSERT_EQ(answers.boxes().size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(file));
        // The converter's reason, without what only its command line offers.
        const ConverterRun run = run_converter({"--size", "500x300", QString::fromStdString(map),
                                                QString::fromStdString(pattern), QString::fromStdString(file)});
        EXPECT_EQ(run.exit_code, 2);
        const std::string reason = answers.boxes()[0].text.toStdString();
        // Checked before the text is cut below, because the cut counts on this beginning being
        // there.
        ASSERT_TRUE(reason.starts_with("Not exported: '")) << reason;
        // "Not exported: " is 14 characters long, so substr(14, size - 15) drops it and also the
        // text's last character. The converter goes on at that place with its hint about --format.
        EXPECT_TRUE(run.standard_error.starts_with("kovrel-convert: " + reason.substr(14, reason.size() - 15)
                                                   + ", or give --format\n"))
            << run.standard_error << " against " << reason;
    }
}

TEST_F(ExportTest, TheExportDialogsOfferTheFormatsWrittenFromTheTableOfFormats)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map), bytes_of(other_map)});  // two frames: an animation
    ASSERT_TRUE(wait_for_preview());
    QStringList filters;
    QTimer look;
    // Reads the filters from the open dialog and then rejects it, so the click returns and nothing
    // is exported.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            dialog->reject();
        }
    });
    look.start(1);
    const std::vector<std::pair<const char*, QStringList>> buttons = {
        {"export", {"PNG picture (*.png)", "BMP picture (*.bmp)"}},
        {"exportAnimation", {"GIF animation (*.gif)", "WebP animation (*.webp)", "FFV1 video (*.mkv)",
                             "H.264 video (*.mp4)", "VP9 video (*.webm)"}}};
    for (const auto& [button, expected] : buttons) {
        // Emptied for each button, so that the second cannot pass or fail on what the first one's
        // dialog offered.
        filters.clear();
        window->findChild<QPushButton*>(button)->click();
        EXPECT_EQ(filters, expected) << button;
    }
}

// Like ExportCase, but for several frames. The empty default of set lets a row that changes no
// widget leave it out.
struct AnimationCase {
    const char* file;
    QStringList converter_options;
    bool random_dots = false;
    std::function<void(StudioWindow&)> set = [](StudioWindow&) {};
};

TEST_F(ExportTest, ExportAnimationWritesWhatTheConverterWritesWithProgress)
{
    // The rows do not set everything themselves: the loop below gives seed 5 to the random dots,
    // and 10 frames a second with 3 loops to each .webp, to match the options listed here. The GIF
    // rows stay at the defaults for both.
    const std::vector<AnimationCase> cases = {
        {"frames.gif", {"--size", "500x300"}},
        {"frames.webp", {"--size", "500x300", "--fps", "10", "--loop", "3"}},
        {"dots.GIF", {"--size", "500x300", "--random-dot=5"}, true},
        {"symmetric.gif", {"--size", "500x300", "--symmetric", "--oversample", "2", "--dpi", "90", "--dots"}, false,
         [](StudioWindow& w) {
             tick(w, "symmetric");
             w.findChild<QSpinBox*>("oversampling")->setValue(2);
             w.findChild<QSpinBox*>("pixelsPerInch")->setValue(90);
             tick(w, "convergenceDots");
         }},
        {"symmetric.webp", {"--size", "500x300", "--symmetric", "--scale-pattern", "--fps", "10", "--loop", "3"}, false,
         [](StudioWindow& w) {
             tick(w, "symmetric");
             tick(w, "scalePattern");
         }},
    };
    // A third frame unlike the other two, its gray being x * y modulo 256: at x = 20, y = 13 that
    // is 260, which gives 4.
    const std::string third = folder.folder().write("third.bmp", gray_bmp(gray_map(500, 300, [](int x, int y) {
        return std::uint8_t((x * y) % 256);
    })));
    for (const AnimationCase& animation : cases) {
        SCOPED_TRACE(animation.file);
        open_window();
        window->open_pattern(bytes_of(pattern));
        window->open_depth_maps({bytes_of(map), bytes_of(other_map), bytes_of(third)});
        if (animation.random_dots) {
            tick(*window, "randomDots");
            window->findChild<QSpinBox*>("seed")->setValue(5);
        }
        animation.set(*window);
        // Chosen by the file's name, so a new .webp row must carry --fps 10 and --loop 3 in its
        // converter options.
        if (std::string(animation.file).ends_with(".webp")) {
            window->findChild<QSpinBox*>("fps")->setValue(10);
            window->findChild<QSpinBox*>("loops")->setValue(3);
        }
        ASSERT_TRUE(wait_for_preview());
        std::vector<int> progress;
        // The spy is set before the export starts, so the end cannot come unseen.
        QSignalSpy ended(window.get(), &StudioWindow::animation_export_ended);
        const std::string exported = folder.folder().file(std::string("studio-") + animation.file);
        window->export_animation_to(bytes_of(exported));
        // The dialog is there as soon as export_animation_to returns, while the frames are still
        // being made.
        auto* dialog = window->findChild<QProgressDialog*>();
        ASSERT_NE(dialog, nullptr);
        // One step for each of the three frames.
        EXPECT_EQ(dialog->maximum(), 3);
        QObject::connect(dialog, &QProgressDialog::canceled, [] {});
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The dialog is looked up again at each tick, as it may be gone once the export ends.
            // A value is noted only when it differs from the last one.
            if (auto* shown = window->findChild<QProgressDialog*>(); shown && (progress.empty() || progress.back() != shown->value()))
                progress.push_back(shown->value());
        });
        watch.start(1);
        // Waiting here also runs the event loop, without which neither the export's end nor the
        // timer's ticks would arrive.
        ASSERT_TRUE(ended.wait(60000));
        const std::string converted = folder.folder().file(std::string("convert-") + animation.file);
        QStringList arguments = animation.converter_options;
        arguments << "--animate" << QString::fromStdString(converted);
        if (!animation.random_dots)
            arguments << "-p" << QString::fromStdString(pattern);
        // The maps are in the order in which the window opened them, since that is the order of
        // the frames.
        arguments << QString::fromStdString(map) << QString::fromStdString(other_map) << QString::fromStdString(third);
        const ConverterRun run = run_converter(arguments);
        ASSERT_EQ(run.exit_code, 0) << run.standard_error;
        EXPECT_EQ(read_bytes(exported), read_bytes(converted));
        // Says that something was written: two files that could not be read would otherwise count
        // as equal.
        EXPECT_FALSE(read_bytes(exported).empty());
        // The bar went up in steps, never down.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << ::testing::PrintToString(progress);
        window.reset();
    }
}

TEST_F(ExportTest, ACancelledAnimationLeavesTheFileAsItWasAndNoOther)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    // Enough large frames that Cancel comes before the last.
    choose_size(*window, SizeChoice::uhd);
    QList<QByteArray> frames;
    // The two maps take turns, other_map at the even places and map at the odd ones, making 40
    // frames from two files.
    for (int i = 0; i < 40; ++i)
        frames.append(bytes_of(i % 2 ? map : other_map));
    window->open_depth_maps(frames);
    ASSERT_TRUE(wait_for_preview());
    const std::string existing = folder.folder().write("kept.gif", Bytes{'G', 'I', 'F'});
    // Taken after kept.gif is written and before the export starts, so that any file the export
    // leaves behind shows up as a difference.
    const std::vector<std::string> before = folder.folder().entries();
    QSignalSpy ended(window.get(), &StudioWindow::animation_export_ended);
    window->export_animation_to(bytes_of(existing));
    auto* dialog = window->findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Cancel, as a user clicks it.
    QPushButton* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The signal comes for a cancelled export as well, and the folder is looked at only after it,
    // when the work has stopped.
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Animation export cancelled"));
    EXPECT_EQ(read_bytes(existing), (Bytes{'G', 'I', 'F'}));
    // The same names as before: the cancelled export left no partial file beside the one it was to
    // replace.
    EXPECT_EQ(folder.folder().entries(), before);
}

// The export dialogs offer the depth map's name; a picture's name of
// another format is refused and nothing written under it; an animation
// takes a .gif or .webp name only, and two frames at least.
TEST_F(ExportTest, ExportNamesAreTheMapsAndTheFormatsTheySay)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    {
        ModalAnswers answers;
        // Confirms the dialog without typing, so the file goes to the name that was offered.
        answers.confirm_file_dialog();
        window->findChild<QPushButton*>("export")->click();
        ASSERT_EQ(answers.offered_names().size(), 1u);
        // The map is map.bmp; its suffix gives way to that of the format offered first.
        EXPECT_EQ(answers.offered_names()[0], "map.png");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !read_bytes(folder.folder().file("map.png")).empty(); }, 20000));
        const Bytes written = read_bytes(folder.folder().file("map.png"));
        // A PNG file begins with a byte that is no letter, followed by "PNG", so the letters are
        // read from the second byte to the fourth.
        EXPECT_EQ(Bytes(written.begin() + 1, written.begin() + 4), (Bytes{'P', 'N', 'G'}));
    }
    {
        // Not PNG bytes under a JPEG's name: said, and nothing written.
        ModalAnswers answers;
        answers.choose_file(folder.folder().file("photo.jpg"));
        answers.acknowledge_box();
        window->findChild<QPushButton*>("export")->click();
        ASSERT_EQ(answers.boxes().size(), 1u);
        EXPECT_TRUE(answers.boxes()[0].text.contains("photo.jpg' names a JPEG file"))
            << answers.boxes()[0].text.toStdString();
        EXPECT_FALSE(std::filesystem::exists(folder.folder().file("photo.jpg")));
        // The same refusal without the dialog, and for the longer spelling of the extension.
        EXPECT_FALSE(window->export_to(bytes_of(folder.folder().file("photo.jpeg"))));
        EXPECT_FALSE(std::filesystem::exists(folder.folder().file("photo.jpeg")));
    }
    // One frame is no animation.
    EXPECT_FALSE(window->findChild<QPushButton*>("exportAnimation")->isEnabled());
    {
        ModalAnswers answers;
        answers.acknowledge_box();
        // The button cannot be clicked with a single map, so the export is called directly to show
        // that it checks the number of frames itself.
        window->export_animation_to(bytes_of(folder.folder().file("one.gif")));
        ASSERT_EQ(answers.boxes().size(), 1u);
        EXPECT_EQ(answers.boxes()[0].text,
                  "An animation needs two depth maps at least, its frames: open them together.");
        EXPECT_FALSE(std::filesystem::exists(folder.folder().file("one.gif")));
    }
    // Opening a second map along with the first is what enables the button.
    window->open_depth_maps({bytes_of(map), bytes_of(other_map)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(window->findChild<QPushButton*>("exportAnimation")->isEnabled());
    {
        // clip.avi is said, never made clip.avi.gif.
        ModalAnswers answers;
        // The name is typed with a suffix of its own, which must be judged as it stands and not
        // have .gif added to it.
        answers.choose_file(folder.folder().file("clip.avi"));
        answers.acknowledge_box();
        window->findChild<QPushButton*>("exportAnimation")->click();
        ASSERT_EQ(answers.boxes().size(), 1u);
        EXPECT_EQ(answers.boxes()[0].text,
                  "clip.avi is no animation's name: an animation is exported as .gif, .webp, .mkv, .mp4 or .webm.");
        EXPECT_FALSE(std::filesystem::exists(folder.folder().file("clip.avi")));
        EXPECT_FALSE(std::filesystem::exists(folder.folder().file("clip.avi.gif")));
    }
    {
        // The map's name offered, as a GIF.
        ModalAnswers answers;
        answers.confirm_file_dialog();
        // Set before the click, because the export starts from within it.
        QSignalSpy ended(window.get(), &StudioWindow::animation_export_ended);
        window->findChild<QPushButton*>("exportAnimation")->click();
        ASSERT_EQ(answers.offered_names().size(), 1u);
        // With several maps open, the name offered is that of the first.
        EXPECT_EQ(answers.offered_names()[0], "map.gif");
        ASSERT_TRUE(ended.wait(60000));
        const Bytes written = read_bytes(folder.folder().file("map.gif"));
        // At least three bytes must be there before the first three are taken; a shorter file
        // would be read past its end.
        ASSERT_GE(written.size(), 3u);
        EXPECT_EQ(Bytes(written.begin(), written.begin() + 3), (Bytes{'G', 'I', 'F'}));
        // Where it went, first, whatever note follows.
        EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
            QString("Animation exported to ") + QString::fromStdString(folder.folder().file("map.gif"))))
            << window->statusBar()->currentMessage().toStdString();
        // The pattern's many colours: the palette's note after it.
        EXPECT_TRUE(window->statusBar()->currentMessage().contains("more than a GIF holds; reduced to"))
            << window->statusBar()->currentMessage().toStdString();
    }
}

} // namespace
} // namespace testing_support
