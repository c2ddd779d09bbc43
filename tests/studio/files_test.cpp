// Files given to the studio: dropped on the window, named on the command
// line, and files the converter refuses, which are refused with its own
// message while the window keeps what it showed.
#include "studio_fixture.h"

#include "encoded_pictures.h"
#include "png_bytes.h"
#include "studio/preview_view.h"
#include "studio/studio_command_line.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <filesystem>

namespace testing_support {
namespace {

// Drives a real studio window by drops, calls and clicks, and takes the converter as the judge of
// what it shows: the same files go through both, and the pictures or the error messages must be
// equal. The preview is not ready when an open returns, so a test waits for it before it compares
// pictures. Refused files raise a modal box, whose answer is arranged before the file is opened.
// The last tests leave the window aside and check how the command line is parsed, then the exit
// code and output of the program itself.
class FilesTest : public StudioTest {
protected:
    // Drags the files over the widget and drops them, as a file manager does.
    static bool drop(QWidget* target, const std::vector<std::string>& files)
    {
        // Declared before both events because they keep only a pointer to it, and it has to
        // outlive them.
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& file : files)
            urls.append(QUrl::fromLocalFile(QString::fromStdString(file)));
        data.setUrls(urls);
        const QPoint at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Qt hands a drop to the widget that accepted the drag's entry, so the entry has to be
        // sent first. A refused entry ends the drag here, and the caller sees false just as for a
        // refused drop.
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
};

TEST_F(FilesTest, APictureDroppedOnThePreviewIsTheDepthMapAndSeveralAreTheFrames)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    QWidget* preview = window->preview()->viewport();
    ASSERT_TRUE(drop(preview, {map}));
    EXPECT_EQ(window->depth_maps(), QList<QByteArray>{bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture() == converter_picture({"--size", "500x300"}, map, pattern));

    // The order of the drop is the order of the frames: other_map is frame 0 and is shown at once,
    // map is frame 1, and so the slider runs from 0 to 1.
    ASSERT_TRUE(drop(preview, {other_map, map}));
    EXPECT_EQ(window->depth_maps(), (QList<QByteArray>{bytes_of(other_map), bytes_of(map)}));
    auto* frame = window->findChild<QSlider*>("frame");
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(frame->maximum(), 1);
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture() == converter_picture({"--size", "500x300"}, other_map, pattern));
    frame->setValue(1);  // the second frame, at the first one's size
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture() == converter_picture({"--size", "500x300"}, map, pattern));
    // The title names the frame on show, here the second, and not the first file of the list.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("map.bmp \u2013 Kovrel Studio"));
}

TEST_F(FilesTest, APictureDroppedOnThePatternsPartIsThePattern)
{
    open_window();
    // Only a depth map is open at this point, so the pattern the window ends up with is the one
    // dropped next.
    window->open_depth_maps({bytes_of(map)});
    const std::string other_pattern = folder.folder().file("other-pattern.bmp");
    write_picture(other_pattern, dotted_pattern(64, 64, 99));
    ASSERT_TRUE(drop(window->findChild<QWidget*>("filesGroup"), {other_pattern}));
    EXPECT_EQ(window->pattern(), bytes_of(other_pattern));
    // The same kind of file dropped on the preview would have replaced the depth maps; here they
    // must stay as they were.
    EXPECT_EQ(window->depth_maps(), QList<QByteArray>{bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture() == converter_picture({"--size", "500x300"}, map, other_pattern));
    // Several files are no pattern, and a drag of anything but files is refused.
    EXPECT_FALSE(drop(window->findChild<QWidget*>("filesGroup"), {map, other_map}));
    QMimeData text;
    text.setText("not a file");
    // Text is turned away when it enters, so no drop needs to follow.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->preview()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

struct RefusedFile {
    const char* name;
    // Writes the file into the test's folder when its case is reached and returns its path. The
    // missing file's maker writes nothing and returns a path where no file is.
    std::function<std::string(const TempFolder&)> make;
};

TEST_F(FilesTest, AFileTheConverterRefusesShowsItsMessageAndTheWindowKeepsItsState)
{
    const std::vector<RefusedFile> cases = {
        {"a missing file", [](const TempFolder& f) { return f.file("missing.bmp"); }},
        {"a folder",
         [](const TempFolder& f) {
             // A folder with a picture's extension, so the name alone gives no reason to refuse
             // it.
             std::filesystem::create_directory(f.file("folder.bmp"));
             return f.file("folder.bmp");
         }},
        {"an empty file", [](const TempFolder& f) { return f.write("empty.bmp", {}); }},
        {"words", [](const TempFolder& f) { return f.write("words.bmp", {'h', 'e', 'l', 'l', 'o'}); }},
        {"a BMP cut short",
         [this](const TempFolder& f) {
             Bytes cut = read_bytes(map);
             // The first 2000 bytes keep the start of a good BMP and lose the rest.
             cut.resize(2000);
             return f.write("cut.bmp", cut);
         }},
        {"a PNG that claims too many pixels",
         [](const TempFolder& f) {
             PngFields fields;
             // 100000 by 100000 claims ten thousand million pixels, while the row data below is 16
             // bytes.
             fields.width = 100000;
             fields.height = 100000;
             fields.rows = Bytes(16, 0);
             return f.write("huge.png", png_bytes(fields));
         }},
    };
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    // The picture every refusal must leave in place. It is taken after a good map and pattern are
    // shown, so that there is a state to lose.
    const picture::Raster before = shown_picture();
    for (const RefusedFile& refused : cases) {
        SCOPED_TRACE(refused.name);
        const std::string file = refused.make(folder.folder());
        // The file as the depth map. This run serves the first round of the inner loop, and its
        // exit code of 1 is what makes the file a refused one.
        const ConverterRun run = run_converter(
            {"-q", "--size", "500x300", QString::fromStdString(file), QString::fromStdString(pattern),
             folder.filePath("never.png")});
        ASSERT_EQ(run.exit_code, 1);
        for (const bool as_pattern : {false, true}) {
            // As a pattern the same file needs a run of its own, for the converter may word its
            // refusal differently or even accept it.
            const ConverterRun expected = as_pattern
                ? run_converter({"-q", "--size", "500x300", QString::fromStdString(map), QString::fromStdString(file),
                                 folder.filePath("as-pattern.png")})
                : run;
            // Only the pattern's round can come here, since the depth map's run has already been
            // asserted to exit with 1.
            if (expected.exit_code == 0) {
                // What the converter takes (an empty pattern is all
                // background), the studio shows.
                ASSERT_TRUE(as_pattern);
                window->open_pattern(bytes_of(file));
                ASSERT_TRUE(wait_for_preview());
                EXPECT_TRUE(shown_picture() == picture::load_picture_file(folder.folder().file("as-pattern.png")));
                // Puts the good pattern back, because the cases that follow compare with the
                // picture taken before the loop.
                window->open_pattern(bytes_of(pattern));
                ASSERT_TRUE(wait_for_preview());
                continue;
            }
            ModalAnswers answers;
            // Arranged before the file is opened: a modal box with nobody to answer it would hold
            // up the test.
            answers.acknowledge_box();
            if (as_pattern)
                window->open_pattern(bytes_of(file));
            else
                window->open_depth_maps({bytes_of(file)});
            // The box may come after the open call has returned, so events are run for up to 20
            // seconds until there is exactly one.
            ASSERT_TRUE(QTest::qWaitFor([&] { return answers.boxes().size() == 1; }, 20000)) << as_pattern;
            // The converter puts its name before the message and a line end after it; the box
            // shows the bare message, so both are added for the comparison.
            EXPECT_EQ("kovrel-convert: " + answers.boxes()[0].text.toStdString() + "\n", expected.standard_error)
                << as_pattern;
            // As it was: the map, the pattern and the picture.
            ASSERT_TRUE(wait_for_preview());
            EXPECT_EQ(window->depth_maps(), QList<QByteArray>{bytes_of(map)});
            EXPECT_EQ(window->pattern(), bytes_of(pattern));
            EXPECT_TRUE(shown_picture() == before);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("map.bmp \u2013 Kovrel Studio"));
        }
    }
    // The runs that named this output all failed, and a failed run must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.folder().file("never.png")));
}

TEST_F(FilesTest, ARememberedPatternThatIsGoneIsDroppedAfterItsMessage)
{
    const std::string gone = folder.folder().file("gone.bmp");
    write_picture(gone, dotted_pattern(64, 48, 5));
    open_window();
    window->open_pattern(bytes_of(gone));
    window->close();
    // Destroys the first window, so that the next open_window builds a new one that can know the
    // pattern only from what was remembered.
    window.reset();
    std::filesystem::remove(gone);

    open_window();
    // The path comes back although its file is gone. The loss is reported only once a depth map is
    // opened and the pattern is needed.
    EXPECT_EQ(window->pattern(), bytes_of(gone));
    ModalAnswers answers;
    answers.acknowledge_box();
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.boxes().size() == 1; }, 20000));
    EXPECT_EQ("kovrel-convert: " + answers.boxes()[0].text.toStdString() + "\n",
              run_converter({"--size", "500x300", QString::fromStdString(map), QString::fromStdString(gone),
                             folder.filePath("never.png")})
                  .standard_error);
    // Only the pattern is dropped. The depth map that brought the message about stays open, so
    // another source of texture is enough to show it.
    EXPECT_TRUE(window->pattern().isEmpty());
    EXPECT_EQ(window->depth_maps(), QList<QByteArray>{bytes_of(map)});
    // Random dots then show the map.
    window->findChild<QCheckBox*>("randomDots")->setChecked(true);
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture() == converter_picture({"--size", "500x300", "--random-dot=1"}, map, std::nullopt));
}

TEST_F(FilesTest, JpegAndWebPDepthMapsAndPatternsOpenAsTheConverterReadsThem)
{
    // A disc of radius 90 at depth 200 stands on a ramp that rises from 0 at the left edge to 99
    // at the right (399 / 4).
    const GrayMap depth = gray_map(400, 250, [](int x, int y) {
        const int dx = x - 200, dy = y - 125;
        return std::uint8_t(dx * dx + dy * dy < 90 * 90 ? 200 : x / 4);
    });
    const std::string jpeg_map = folder.folder().write("map.jpg", gray_jpeg(depth));
    const std::string webp_map = folder.folder().write("map.webp", lossless_webp(gray_picture(depth)));
    // The long extension in capitals checks that neither its spelling nor its case keeps the file
    // from opening.
    const std::string jpeg_pattern = folder.folder().write("pattern.JPEG", jpeg_of(dotted_pattern(90, 70, 3)));
    const std::string webp_pattern = folder.folder().write("pattern.webp", lossless_webp(dotted_pattern(90, 70, 4)));
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {jpeg_map, jpeg_pattern}, {webp_map, webp_pattern}, {jpeg_map, webp_pattern}};
    open_window();
    for (const auto& [depth_map, with_pattern] : pairs) {
        SCOPED_TRACE(depth_map + " with " + with_pattern);
        window->open_pattern(bytes_of(with_pattern));
        window->open_depth_maps({bytes_of(depth_map)});
        ASSERT_TRUE(wait_for_preview());
        // JPEG loses detail, but the converter reads the same encoded file, so the two pictures
        // can still be compared exactly.
        EXPECT_TRUE(shown_picture() == converter_picture({"--size", "400x250"}, depth_map, with_pattern));
    }
}

TEST_F(FilesTest, WhatAReaderNotesIsShownInTheStatusBar)
{
    // An animated WebP: its first frame is read, and the user is told so.
    const std::string frames = folder.folder().write(
        "frames.webp", animated_webp({dotted_pattern(90, 70, 1), dotted_pattern(90, 70, 2), dotted_pattern(90, 70, 3)}));
    open_window();
    window->open_pattern(bytes_of(frames));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    const QString said = window->statusBar()->currentMessage();
    EXPECT_TRUE(said.contains("frames.webp: an animated WebP of 3 frames: the first is read")) << said.toStdString();
    // The same animation as a depth map.
    window->findChild<QCheckBox*>("randomDots")->setChecked(true);
    // With random dots on, the animated pattern is no longer used, so this note has to come from
    // the depth map.
    window->open_depth_maps({bytes_of(frames)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("frames.webp: an animated WebP of 3 frames"))
        << window->statusBar()->currentMessage().toStdString();
    // A still picture: nothing of the kind.
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    // The animation is still set as the pattern, yet with random dots it adds no note, and the
    // note about the former depth map must be gone.
    EXPECT_FALSE(window->statusBar()->currentMessage().contains("frames"));
}

TEST_F(FilesTest, TheOpenDialogsListEveryFormatTheConverterReads)
{
    open_window();
    QStringList filters;
    QTimer look;
    // The click further down does not return while its dialog is open. This timer fires inside the
    // dialog's own event loop, copies the filters and rejects the dialog, which lets the click
    // return.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            dialog->reject();
        }
    });
    look.start(1);
    for (const char* button : {"openDepthMap", "openPattern"}) {
        SCOPED_TRACE(button);
        // Without this the second button could pass on the filters left by the first.
        filters.clear();
        window->findChild<QPushButton*>(button)->click();
        ASSERT_FALSE(filters.isEmpty());
        const QString pictures = filters.front();
        // Capitals are listed too, for file systems that tell case apart. The filter is split at
        // spaces and brackets so that each pattern must match a whole word: "*.tif" is not found
        // merely because "*.tiff" is there.
        for (const char* wanted : {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.webp", "*.tif", "*.tiff", "*.gif", "*.BMP",
                                   "*.JPG", "*.WEBP", "*.TIFF", "*.GIF"})
            EXPECT_TRUE(pictures.split(QRegularExpression("[ ()]"), Qt::SkipEmptyParts).contains(wanted))
                << wanted << " in " << pictures.toStdString();
    }
}

TEST_F(FilesTest, PixelsPerInchIsByWidthOrAtLeastFifty)
{
    open_window();
    auto* ppi = window->findChild<QSpinBox*>("pixelsPerInch");
    auto* oversampling = window->findChild<QSpinBox*>("oversampling");
    // Both belong to the symmetric rendering.
    EXPECT_FALSE(ppi->isEnabled());
    EXPECT_FALSE(oversampling->isEnabled());
    window->findChild<QCheckBox*>("symmetric")->setChecked(true);
    EXPECT_TRUE(ppi->isEnabled());
    EXPECT_TRUE(oversampling->isEnabled());
    EXPECT_EQ(oversampling->value(), 4);  // the converter's own
    EXPECT_EQ(oversampling->minimum(), 1);
    EXPECT_EQ(oversampling->maximum(), 8);
    // Nothing between 0 and 50 is offered: one step up from 0 lands on 50 and one step down from
    // 50 returns to 0, which is shown as "by width".
    ppi->stepUp();
    EXPECT_EQ(ppi->value(), 50);
    ppi->stepDown();
    EXPECT_EQ(ppi->value(), 0);
    EXPECT_EQ(ppi->text(), "by width");
    ppi->setValue(1200);
    EXPECT_EQ(ppi->value(), 1200);
}

struct CommandCase {
    // Without the program's name: the first element is already the first argument.
    std::vector<const char*> arguments;
    kovrel::studio::StudioCommandLine::Action action;
    // Empty when no pattern was given. For wrong usage neither this nor the maps are compared.
    std::optional<std::string> pattern;
    std::vector<std::string> maps;
    std::string complaint;  // its first line, for wrong usage
};

TEST(StudioCommandLine, ThePatternAndTheDepthMapsOrOneLineAndTheUsage)
{
    using Action = kovrel::studio::StudioCommandLine::Action;
    // Options may stand before or after the maps, and "--" ends them, so "--odd.png" is a file.
    // "-platform offscreen" is Qt's own option: it and its value must not be taken for depth maps.
    const std::vector<CommandCase> cases = {
        {{}, Action::run, std::nullopt, {}, ""},
        {{"a.png"}, Action::run, std::nullopt, {"a.png"}, ""},
        {{"--pattern", "p.bmp", "a.png", "b.png"}, Action::run, "p.bmp", {"a.png", "b.png"}, ""},
        {{"a.png", "-p", "p.bmp"}, Action::run, "p.bmp", {"a.png"}, ""},
        {{"--pattern=p.bmp", "--", "--odd.png"}, Action::run, "p.bmp", {"--odd.png"}, ""},
        {{"-platform", "offscreen", "a.png"}, Action::run, std::nullopt, {"a.png"}, ""},
        {{"--help"}, Action::help, std::nullopt, {}, ""},
        {{"--version"}, Action::version, std::nullopt, {}, ""},
        {{"--bogus"}, Action::wrong_usage, std::nullopt, {}, "kovrel-studio: unknown option '--bogus'"},
        {{"--pattern"}, Action::wrong_usage, std::nullopt, {}, "kovrel-studio: option '--pattern' needs a pattern"},
        {{"-p", "a", "-p", "b"}, Action::wrong_usage, std::nullopt, {}, "kovrel-studio: one pattern only"},
    };
    for (const CommandCase& command : cases) {
        const auto parsed = kovrel::studio::parse_studio_command_line(command.arguments);
        // An empty command line has no first argument to name the case by.
        SCOPED_TRACE(command.arguments.empty() ? "(none)" : command.arguments[0]);
        EXPECT_EQ(parsed.action, command.action);
        if (command.action == Action::wrong_usage) {
            // A complaint is one line followed by the whole usage text, and the table holds only
            // that line.
            EXPECT_EQ(parsed.complaint, command.complaint + "\n" + kovrel::studio::studio_usage);
            continue;
        }
        EXPECT_EQ(parsed.pattern, command.pattern);
        EXPECT_EQ(parsed.depth_maps, command.maps);
    }
}

TEST(StudioCommandLine, WrongUsageExitsWithTwoWithoutADisplay)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no X display and no platform named, the program still has to get as far as its
    // complaint, so the arguments must be judged before a window system is needed.
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    // 9 is one past the largest value, the same limit of 8 that the window's spin box has.
    process.start(QStringLiteral(KOVREL_STUDIO), {"--oversample", "9"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              std::string("kovrel-studio: --oversample needs a whole number of virtual pixels an output pixel from 1 "
                          "to 8, not '9'\n")
                  + kovrel::studio::studio_usage);
    // The complaint and the usage go to standard error only, so a caller reading the output gets
    // nothing.
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

} // namespace
} // namespace testing_support
