// A seeded random run of Kovrel Studio's commands in one process: depth maps
// and patterns opened or dropped (good ones, and files the converter
// refuses), every option changed (the symmetric ones too), the frame moved, the view zoomed and
// filled, pictures exported, and the window closed for a new one. After
// every command the preview must show the converter's own picture for what
// the commands alone say, every error box must carry the converter's message
// for the file, and no file of the run may be left open.
//
// KOVREL_MONKEY_SEED and KOVREL_MONKEY_COMMANDS choose another run; a failure
// names its seed and the commands that led to it.
#include "modal_answers.h"
#include "png_bytes.h"
#include "depth_maps.h"
#include "pixels.h"
#include "process_probe.h"
#include "temp_folder.h"

#include "convert/conversion_job.h"
#include "convert/stereogram.h"
#include "picture/raster.h"
#include "studio/preview_view.h"
#include "studio/studio_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

namespace {

using kovrel::studio::SizeChoice;
using kovrel::studio::StudioWindow;
using testing_support::Bytes;

constexpr std::uint64_t default_seed = 20261225;
constexpr long default_commands = 300;

std::uint64_t number_from_environment(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text == nullptr || *text == '\0' ? fallback : std::strtoull(text, nullptr, 10);
}

// A file the run opens, with what the converter makes of it.
struct MonkeyFile {
    std::string path;
    std::string what;
    std::optional<stereo::OutputSize> size = {};  // a depth map that loads: its own size
    bool loads_as_pattern = false;
    std::string depth_map_error = {};  // the converter's message, without its name, when it refuses it
    std::string pattern_error = {};
};

// What the commands so far say the window holds.
struct Model {
    std::vector<std::size_t> maps;  // into the files
    std::optional<std::size_t> pattern;
    int frame = 0;
    bool invert = false, smooth = false, stretch = false, random_dots = false;
    int seed = 1;
    SizeChoice size = SizeChoice::as_map;
    int width = 640, height = 480;
    bool symmetric = false, dots = false, scale_pattern = false;
    int oversample = 4;
    int dpi = 0;  // by the width
};

class StudioMonkey : public ::testing::Test {
protected:
    StudioMonkey()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder.file("settings")));
        make_files();
    }

    std::string run_converter(const QStringList& arguments)
    {
        QProcess process;
        // Errors only: the message boxes show what fails, not the warnings.
        process.start(QStringLiteral(KOVREL_CONVERT), QStringList{QStringLiteral("-q")} + arguments);
        process.waitForFinished(60000);
        std::string error = process.readAllStandardError().toStdString();
        if (process.exitCode() == 0)
            return {};
        const std::string prefix = "kovrel-convert: ";
        if (error.starts_with(prefix))
            error.erase(0, prefix.size());
        if (!error.empty() && error.back() == '\n')
            error.pop_back();
        return error;
    }

    void add(const std::string& name, const std::string& what, const Bytes& bytes, std::optional<stereo::OutputSize> size)
    {
        MonkeyFile file{folder.write(name, bytes), what, size};
        files.push_back(file);
    }

    void make_files()
    {
        using namespace testing_support;
        add("slope.bmp", "a 500 x 300 BMP map", gray_bmp(gray_map(500, 300, [](int x, int y) {
                return std::uint8_t((x + y) % 256);
            })), stereo::OutputSize{500, 300});
        add("dome.png", "a 700 x 400 16-bit PNG map", gray16_png(700, 400, [](int x, int y) {
                const int dx = x - 350, dy = y - 200;
                return std::uint16_t(std::max(0, 40000 - dx * dx - dy * dy) + x * 7);
            }), stereo::OutputSize{700, 400});
        add("boxes.bmp", "a 640 x 480 BMP map", sample_depth_map(), stereo::OutputSize{640, 480});
        // Patterns are pictures too, and as depth maps narrower than the
        // narrowest output: enlarged to it with their aspect.
        add("pattern.bmp", "an 80 x 60 pattern", {}, stereo::OutputSize{320, 240});
        write_picture(files.back().path, dotted_pattern(80, 60, 3));
        add("small.bmp", "a 20 x 20 pattern", {}, stereo::OutputSize{320, 320});
        write_picture(files.back().path, dotted_pattern(20, 20, 4));
        add("empty.bmp", "an empty file", {}, std::nullopt);
        add("words.bmp", "words", {'n', 'o', ' ', 'p', 'i', 'c'}, std::nullopt);
        Bytes cut = sample_depth_map();
        cut.resize(3000);
        add("cut.bmp", "a BMP cut short", cut, std::nullopt);
        files.push_back({folder.file("missing.bmp"), "a missing file"});
        std::filesystem::create_directory(folder.file("folder.bmp"));
        files.push_back({folder.file("folder.bmp"), "a folder"});
        // What the converter says of each, as a depth map and as a pattern.
        const std::string good_map = files[0].path, good_pattern = files[3].path;
        for (MonkeyFile& file : files) {
            const QString out = QString::fromStdString(folder.file("probe.png"));
            if (!file.size) {
                file.depth_map_error = run_converter(
                    {"--size", "500x300", QString::fromStdString(file.path), QString::fromStdString(good_pattern), out});
                EXPECT_FALSE(file.depth_map_error.empty()) << file.what << " is a depth map after all";
            }
            file.pattern_error = run_converter(
                {"--size", "500x300", QString::fromStdString(good_map), QString::fromStdString(file.path), out});
            file.loads_as_pattern = file.pattern_error.empty();
        }
    }

    std::optional<stereo::OutputSize> model_size() const
    {
        switch (model.size) {
        case SizeChoice::as_map:
            return files[model.maps.front()].size;
        case SizeChoice::custom:
            return stereo::OutputSize{model.width, model.height};
        default:
            return kovrel::studio::size_of_choice(model.size);
        }
    }

    // The converter's picture for the model, made by its own maker.
    picture::Raster expected_picture() const
    {
        kovrel::convert::PictureSettings settings;
        settings.fit = true;
        settings.size = model_size();
        settings.stretch = model.stretch;
        settings.smooth = model.smooth;
        settings.invert = model.invert;
        settings.symmetric = model.symmetric;
        if (model.symmetric) {
            settings.oversample = model.oversample;
            if (model.dpi > 0)
                settings.dpi = model.dpi;
        }
        settings.dots = model.dots;
        settings.scale_pattern = model.scale_pattern;
        std::optional<std::string> pattern;
        if (model.random_dots)
            settings.random_dot_seed = std::uint64_t(model.seed);
        else
            pattern = files[*model.pattern].path;
        const kovrel::convert::StereogramMaker maker(settings, pattern);
        return maker.make(files[model.maps[std::size_t(model.frame)]].path).picture;
    }

    bool picture_wanted() const { return !model.maps.empty() && (model.random_dots || model.pattern); }

    void open_window()
    {
        window = std::make_unique<StudioWindow>();
        window->show();
        // A new window starts from the settings the last one left.
        model.frame = 0;
        model.maps.clear();
    }

    template <typename T>
    T* control(const char* name)
    {
        return window->findChild<T*>(name);
    }

    // One random command, applied to the window and the model; returns what
    // it was, for the log.
    std::string command(std::mt19937_64& random, testing_support::ModalAnswers& answers)
    {
        const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
        const auto tick = [&](const char* name, bool& value) {
            value = !value;
            control<QCheckBox>(name)->setChecked(value);
            return std::string("toggle ") + name;
        };
        switch (pick(15)) {
        case 0:
        case 1: {
            // A few good maps as frames, or one map of any kind; one the
            // converter refuses is refused with its message, and the window
            // keeps what it had.
            const std::size_t count = 1 + pick(3);
            QList<QByteArray> names;
            std::vector<std::size_t> chosen;
            while (chosen.size() < count) {
                const std::size_t file = pick(files.size());
                if ((count > 1 || !picture_wanted()) && !files[file].size)
                    continue;
                chosen.push_back(file);
                names.append(QByteArray::fromStdString(files[file].path));
            }
            const MonkeyFile& first = files[chosen.front()];
            if (!first.size) {
                answers.acknowledge_box();
                expected_boxes.push_back(first.depth_map_error);
            } else {
                model.maps = chosen;
                model.frame = 0;
            }
            if (pick(2) == 0)
                window->open_depth_maps(names);
            else
                drop(window->preview()->viewport(), names);
            return "open " + std::to_string(count) + " maps, first " + first.what;
        }
        case 2: {
            // A pattern of any kind once there is a map to show it with.
            std::size_t chosen = pick(files.size());
            while (model.maps.empty() && !files[chosen].loads_as_pattern)
                chosen = pick(files.size());
            const MonkeyFile& file = files[chosen];
            // Random dots give way to the pattern opened, and stay off
            // after one refused.
            model.random_dots = false;
            if (file.loads_as_pattern) {
                model.pattern = chosen;
            } else {
                answers.acknowledge_box();
                expected_boxes.push_back(file.pattern_error);
            }
            window->open_pattern(QByteArray::fromStdString(file.path));
            return "pattern " + file.what;
        }
        case 3:
            return tick("invert", model.invert);
        case 4:
            return tick("smooth", model.smooth);
        case 5:
            return tick("stretch", model.stretch);
        case 6:
            return tick("randomDots", model.random_dots);
        case 7:
            model.seed = int(pick(1000));
            control<QSpinBox>("seed")->setValue(model.seed);
            return "seed " + std::to_string(model.seed);
        case 8: {
            // The presets seldom: the large ones take their time.
            const SizeChoice choices[] = {SizeChoice::as_map, SizeChoice::vga, SizeChoice::custom, SizeChoice::as_map,
                                          SizeChoice::custom, SizeChoice::full_hd};
            model.size = choices[pick(std::size(choices))];
            auto* size = control<QComboBox>("size");
            size->setCurrentIndex(size->findData(int(model.size)));
            if (model.size == SizeChoice::custom) {
                model.width = 320 + int(pick(1200));
                model.height = 1 + int(pick(900));
                control<QSpinBox>("width")->setValue(model.width);
                control<QSpinBox>("height")->setValue(model.height);
            }
            return "size " + std::to_string(int(model.size));
        }
        case 9:
            if (model.maps.size() > 1) {
                model.frame = int(pick(model.maps.size()));
                control<QSlider>("frame")->setValue(model.frame);
            }
            return "frame " + std::to_string(model.frame);
        case 10: {
            const Qt::Key keys[] = {Qt::Key_0, Qt::Key_1, Qt::Key_Plus, Qt::Key_Minus};
            QTest::keyClick(window.get(), keys[pick(4)], Qt::ControlModifier);
            return "view key";
        }
        case 11:
            QTest::keyClick(window.get(), Qt::Key_F11);
            QTest::keyClick(window.get(), pick(2) ? Qt::Key_Escape : Qt::Key_F11);
            return "full screen and back";
        case 12: {
            if (!picture_wanted())
                return "export skipped";
            const bool bad = pick(4) == 0;
            const std::string target = bad ? folder.file("nowhere/out.png") : folder.file(pick(2) ? "out.png" : "out.bmp");
            if (bad) {
                answers.acknowledge_box();
                expected_boxes.push_back(bad_target_error);
            } else {
                exports.push_back(target);
            }
            window->export_to(QByteArray::fromStdString(target));
            return "export to " + target;
        }
        case 13:
            // The symmetric rendering and what helps the eyes; oversampling
            // and pixels per inch only while they can be changed.
            switch (pick(5)) {
            case 0:
                return tick("symmetric", model.symmetric);
            case 1:
                return tick("convergenceDots", model.dots);
            case 2:
                return tick("scalePattern", model.scale_pattern);
            case 3:
                if (!model.symmetric)
                    return "oversampling skipped";
                model.oversample = 1 + int(pick(8));
                control<QSpinBox>("oversampling")->setValue(model.oversample);
                return "oversampling " + std::to_string(model.oversample);
            default:
                if (!model.symmetric)
                    return "pixels per inch skipped";
                model.dpi = pick(3) == 0 ? 0 : 50 + int(pick(1151));
                control<QSpinBox>("pixelsPerInch")->setValue(model.dpi);
                return "pixels per inch " + std::to_string(model.dpi);
            }
        default:
            window->close();
            window.reset();
            open_window();
            return "a new window";
        }
    }

    static void drop(QWidget* target, const QList<QByteArray>& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QByteArray& file : files)
            urls.append(QUrl::fromLocalFile(QFile::decodeName(file)));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }

    testing_support::TempFolder folder;
    std::vector<MonkeyFile> files;
    Model model;
    std::unique_ptr<StudioWindow> window;
    std::deque<std::string> expected_boxes;
    std::vector<std::string> exports;
    std::string bad_target_error;
};

TEST_F(StudioMonkey, EveryCommandLeavesTheConvertersPictureForWhatTheCommandsSay)
{
    const std::uint64_t seed = number_from_environment("KOVREL_MONKEY_SEED", default_seed);
    const long count = long(number_from_environment("KOVREL_MONKEY_COMMANDS", default_commands));
    std::mt19937_64 random(seed);
    bad_target_error = run_converter({"--size", "500x300", QString::fromStdString(files[0].path),
                                      QString::fromStdString(files[3].path),
                                      QString::fromStdString(folder.file("nowhere/out.png"))});
    open_window();
    const std::vector<std::string> open_before = testing_support::open_files_by_name();
    std::deque<std::string> log;
    for (long i = 0; i < count; ++i) {
        testing_support::ModalAnswers answers;
        exports.clear();
        log.push_back(command(random, answers));
        if (log.size() > 30)
            log.pop_front();
        std::ostringstream trail;
        trail << "seed " << seed << ", command " << i << "; the last commands:";
        for (const std::string& line : log)
            trail << "\n  " << line;
        SCOPED_TRACE(trail.str());

        // The boxes expected come; then the preview settles.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.unanswered_answers() == 0; }, 30000));
        ASSERT_TRUE(answers.unexpected().empty()) << answers.unexpected().front().toStdString();
        for (const testing_support::SeenBox& box : answers.boxes()) {
            ASSERT_FALSE(expected_boxes.empty());
            EXPECT_EQ(box.text.toStdString(), expected_boxes.front());
            expected_boxes.pop_front();
        }
        ASSERT_TRUE(expected_boxes.empty());
        if (!picture_wanted())
            continue;
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->preview_is_current(); }, 30000))
            << "wanted " << (window->wanted_recipe() ? window->wanted_recipe()->depth_map : "none") << " shown "
            << (window->shown() ? window->shown()->recipe.depth_map : "none") << " sizes "
            << (window->wanted_recipe() && window->wanted_recipe()->options.size ? window->wanted_recipe()->options.size->width : -1)
            << " " << (window->shown() && window->shown()->recipe.options.size ? window->shown()->recipe.options.size->width : -1)
            << " status " << window->statusBar()->currentMessage().toStdString();
        const picture::Raster expected = expected_picture();
        ASSERT_TRUE(*window->shown()->picture == expected);
        for (const std::string& file : exports) {
            const std::string reference = folder.file("reference");
            kovrel::convert::write_output(reference, expected, kovrel::convert::format_for(file, std::nullopt));
            EXPECT_EQ(testing_support::read_bytes(file), testing_support::read_bytes(reference)) << file;
        }
        // No file of the run is left open.
        EXPECT_EQ(testing_support::descriptors_open_on(folder.path().string()), 0);
    }
    window.reset();
    EXPECT_EQ(testing_support::open_files_by_name(), open_before);
}

} // namespace
