// Text and 3-D models as the source of depth through the real window: the
// Source box, the Text field, a model opened or dropped on the preview, and
// Turn and Tilt, by their spin boxes and by dragging on the preview; each
// picture the one kovrel-convert makes with the same options.
#include "studio_fixture.h"

#include "modal_answers.h"
#include "model_files.h"
#include "studio/options_panel.h"
#include "studio/preview_view.h"

#include <QCheckBox>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>

namespace testing_support {
namespace {

// Each test sets the source in the window, waits for the preview or the export, and then holds the
// result against a run of the converter. Random dots serve in place of a pattern, and the two
// sides agree only because use_random_dots() and the converter's options name the same seed, 7. A
// test calls open_window() before use_random_dots(), which works on the open window. The box model
// is written once per test, before any window exists.
class SourceTest : public StudioTest {
protected:
    SourceTest()
    {
        // The base class is built first, so its folder is there to write into.
        model = folder.folder().write("box.obj", model_file(box_mesh(2, 1.2f, 0.6f), ModelFile::obj));
    }

    // kovrel-convert's picture of a source: OPTIONS... --random-dot=7 OUTPUT.
    picture::Raster source_picture(QStringList options)
    {
        // Numbered so that a test comparing several pictures gets source-1.bmp, source-2.bmp and
        // so on, and cannot load the picture of an earlier run by mistake.
        const QString out = folder.filePath(QStringLiteral("source-%1.bmp").arg(++runs));
        options << QStringLiteral("--random-dot=7") << out;
        const ConverterRun run = run_converter(options);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
        // function that gives back a picture.
        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        return picture::load_picture_file(out.toStdString());
    }

    void use_random_dots()
    {
        // Has to stay the same number as in source_picture() and the converter runs written out
        // below; with another seed the dots differ and no comparison holds.
        window->panel()->set_seed(7);
        window->findChild<QCheckBox*>("randomDots")->setChecked(true);
    }

    std::string model;
    int runs = 0;
};

TEST_F(SourceTest, TextTypedIsTheConvertersText)
{
    open_window();
    use_random_dots();
    auto* source = window->findChild<QComboBox*>("source");
    auto* text = window->findChild<QPlainTextEdit*>("text");
    EXPECT_FALSE(text->isEnabled());
    source->setCurrentIndex(1);  // Text
    EXPECT_TRUE(text->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton*>("openModel")->isEnabled());
    // A line break and letters beyond ASCII, so that both lines and the encoding have to come
    // through alike in the window and on the command line.
    text->setPlainText(QStringLiteral("Kovrel\nŽluťoučký"));
    ASSERT_TRUE(wait_for_preview());
    // The test sets no size, so this is the width that text gets by itself.
    EXPECT_EQ(shown_picture().width(), 1280);
    EXPECT_TRUE(shown_picture() == source_picture({"--text", "Kovrel\nŽluťoučký"}));
}

TEST_F(SourceTest, AModelDroppedTurnedAndTiltedIsTheConvertersView)
{
    open_window();
    use_random_dots();
    // Emitted by hand, so the test begins where the preview has already accepted the files;
    // choosing the model as the source is left to the window.
    emit window->preview()->files_dropped({QByteArray::fromStdString(model)});
    EXPECT_EQ(window->findChild<QComboBox*>("source")->currentIndex(), 2);  // 3-D model
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture() == source_picture({"--model", QString::fromStdString(model), "--view", "0,0"}));

    window->findChild<QSpinBox*>("turn")->setValue(30);
    window->findChild<QSpinBox*>("tilt")->setValue(-20);
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture() == source_picture({"--model", QString::fromStdString(model), "--view", "30,-20"}));

    // Dragged 40 pixels right and 20 down: 20 degrees more turn, 10 more tilt.
    QWidget* view = window->preview()->viewport();
    // Half a degree a pixel, added to the angles set above: 30 + 40 / 2 = 50 and -20 + 20 / 2 =
    // -10. The release is at the point of the last move and so adds nothing.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(view, QPoint(140, 120));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(140, 120));
    EXPECT_EQ(window->findChild<QSpinBox*>("turn")->value(), 50);
    EXPECT_EQ(window->findChild<QSpinBox*>("tilt")->value(), -10);
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture() == source_picture({"--model", QString::fromStdString(model), "--view", "50,-10"}));

    // Past a half turn the turn goes on from the other end: 170 and 20 more
    // is -170, and back.
    auto* turn = window->findChild<QSpinBox*>("turn");
    turn->setValue(170);
    const struct {
        int to_x;
        int turn;
    } drags[] = {{140, -170}, {60, 170}, {100 + 2 * 365, 175}};
    // Each drag starts from the angle the one before it left, so their order matters. 170 + 20 =
    // 190 becomes -170; 40 pixels left make it -190, which is 170 again; 730 pixels are 365
    // degrees, and 535 less a full turn is 175.
    for (const auto& drag : drags) {
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(view, QPoint(drag.to_x, 100));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(drag.to_x, 100));
        EXPECT_EQ(turn->value(), drag.turn) << drag.to_x;
    }
}

TEST_F(SourceTest, ExportAnimationOfAModelIsTheConvertersTurntable)
{
    open_window();
    use_random_dots();
    window->panel()->set_model(QByteArray::fromStdString(model));
    window->findChild<QSpinBox*>("turn")->setValue(15);
    window->findChild<QSpinBox*>("turntable")->setValue(4);
    auto* size = window->findChild<QComboBox*>("size");
    // Chosen to match the 640x480 given to the converter below.
    size->setCurrentIndex(size->findData(int(kovrel::studio::SizeChoice::vga)));
    ASSERT_TRUE(wait_for_preview());
    // Set up before the export starts, so that its end cannot be missed.
    QSignalSpy ended(window.get(), &kovrel::studio::StudioWindow::animation_export_ended);
    const std::string exported = folder.folder().file("studio-spin.gif");
    window->export_animation_to(QByteArray::fromStdString(exported));
    auto* dialog = window->findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    // One step for each of the four pictures of the turntable.
    EXPECT_EQ(dialog->maximum(), 4);
    ASSERT_TRUE(ended.wait(60000));
    const QString converted = folder.filePath(QStringLiteral("convert-spin.gif"));
    // Only the turn was set in the window, hence a tilt of 0 in the view.
    const ConverterRun run = run_converter({"--model", QString::fromStdString(model), "--view", "15,0", "--turntable", "4",
                                            "--size", "640x480", "--random-dot=7", "--animate", converted});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    // Whole files are compared, so the frame times and the loop count have to agree as well as the
    // pictures, though neither side sets them here.
    EXPECT_EQ(read_bytes(exported), read_bytes(converted.toStdString()));
    // Two empty files would be equal too.
    EXPECT_FALSE(read_bytes(exported).empty());
}

TEST_F(SourceTest, CopyCommandLineOfAModelWritesTheExport)
{
    open_window();
    use_random_dots();
    window->panel()->set_model(QByteArray::fromStdString(model));
    window->findChild<QSpinBox*>("turn")->setValue(-25);
    ASSERT_TRUE(wait_for_preview());
    const std::string exported = folder.folder().file("exported.png");
    ASSERT_TRUE(window->export_to(QByteArray::fromStdString(exported)));
    // That export_to() returned true is not taken to mean the file is there; it is looked for
    // until it has something in it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !read_bytes(exported).empty(); }, 20000));
    window->findChild<QAction*>("copyCommandLine")->trigger();
    const QString command = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(command.contains("-- ''")) << command.toStdString();  // no depth map named
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Put in front of the old PATH, so that the shell finds this converter before any other of the
    // same name, and still finds the system's own commands.
    environment.insert("PATH", QFileInfo(QStringLiteral(KOVREL_CONVERT)).absolutePath() + ":" + environment.value("PATH"));
    shell.setProcessEnvironment(environment);
    shell.start("/bin/sh", {"-c", command});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString() << command.toStdString();
    // Named after the model: box.png beside box.obj.
    EXPECT_EQ(read_bytes(folder.folder().file("box.png")), read_bytes(exported));
}

TEST_F(SourceTest, AModelThatIsNoneIsSaidInTheConvertersWords)
{
    open_window();
    use_random_dots();
    // Named as a model but holding only the words "no model", so it is the content that has to be
    // refused, not the name.
    const std::string words = folder.folder().write("words.obj", {'n', 'o', ' ', 'm', 'o', 'd', 'e', 'l'});
    ModalAnswers answers;
    // Arranged before the model is set, since a modal box waits for an answer and the test could
    // not go on to give one.
    answers.acknowledge_box();
    window->panel()->set_model(QByteArray::fromStdString(words));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.boxes().size() == 1; }, 20000));
    const QString out = folder.filePath(QStringLiteral("none.bmp"));
    const ConverterRun run = run_converter({"--model", QString::fromStdString(words), "--random-dot=7", out});
    EXPECT_EQ(run.exit_code, 1);
    // The box holds the bare message; the converter puts its name before it and a line break after
    // it, and both are added here to make the two equal.
    EXPECT_EQ("kovrel-convert: " + answers.boxes()[0].text.toStdString() + "\n", run.standard_error);
}

} // namespace
} // namespace testing_support
