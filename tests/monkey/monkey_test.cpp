// A seeded random run of the main window's commands in one process: the
// menu items with their dialogs confirmed or cancelled, Convert, the info
// window, a depth-map file that keeps changing, and the end of the program
// with a new window after it. After every command the window must show what
// the commands alone say it shows, with no window left over and every error
// box carrying one of the program's own texts; between the first half of the
// run and the second, memory must not grow.
//
// KOVREL_MONKEY_SEED and KOVREL_MONKEY_COMMANDS choose another run; a failure
// names its seed and the commands that led to it.
#include "full_disk.h"
#include "main_window_fixture.h"
#include "monkey_files.h"
#include "process_probe.h"
#include "window_model.h"

#include "ui/about.h"
#include "vcl/application.h"
#include "picture/bmp_reader.h"
#include "vcl/graphics.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmapCache>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using monkey::FilePool;
using monkey::PoolFile;
using monkey::SaveTarget;
using monkey::WindowModel;

constexpr std::uint64_t default_seed = 20261222;
constexpr long default_commands = 2000;
// Growth allowed between the two measuring points: the test's own records
// of the boxes and dialogs it answered grow a little with every command
// (about 0.3 MB in a thousand). The resident size also moves with how the
// heap is cut up and with the threads Qt's file dialog starts, so it gets
// a looser bound, enough to catch a picture kept for every few commands.
constexpr std::int64_t allowed_growth = 2 * 1024 * 1024;
constexpr std::int64_t allowed_resident_growth = 8 * 1024 * 1024;
constexpr std::size_t commands_logged = 30;

std::uint64_t number_from_environment(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const std::uint64_t value = std::strtoull(text, &end, 10);
    if (*end != '\0')
        throw std::invalid_argument(std::string(name) + " is no number: " + text);
    return value;
}

std::vector<std::uint8_t> bytes_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::vector<std::uint8_t>> contents_if_any(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    return bytes_of(path);
}

// What the process holds at a measuring point.
struct Holdings {
    std::size_t allocated = 0;
    std::size_t resident = 0;
    int widgets = 0;
    std::vector<std::string> open_files;
    int components = 0;
};

std::string megabytes(std::int64_t bytes)
{
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MB";
    return out.str();
}

// One command as it was given, with the error box it must bring up and
// whatever the command itself found wrong.
struct Step {
    std::string description;
    std::optional<std::string> box;
    std::vector<std::string> problems;
    bool asked = false;  // whether a save asked before replacing a file, before any error box
};

class MonkeyTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        previous_sigxfsz = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        seed = number_from_environment("KOVREL_MONKEY_SEED", default_seed);
        commands = static_cast<long>(number_from_environment("KOVREL_MONKEY_COMMANDS", default_commands));
        random.seed(seed);
        root = fs::canonical(dir.path());
        fs::create_directory(root / "soubory");
        pool = std::make_unique<FilePool>(root / "soubory", random);
        known_texts = pool->known_error_texts();
        known_texts.push_back(vcl::format_error_message(vcl::EFOpenError(ui::startup_pattern_file).what()));
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        std::signal(SIGXFSZ, previous_sigxfsz);
    }

    // --- the commands ---------------------------------------------------

    const PoolFile& pick_file()
    {
        // The changing file a third of the time, so that runs meet it often.
        const auto& files = pool->files();
        if (random() % 3 == 0)
            return pool->changing();
        return files[random() % files.size()];
    }

    // The dialog opens in the folder of the name last confirmed and offers
    // the name within it; when that folder is not there, it offers the rest
    // of the path from the nearest part of it that is.
    static std::string offered_for(const std::string& last_confirmed)
    {
        if (last_confirmed.empty())
            return {};
        const fs::path name(last_confirmed);
        fs::path there = name.parent_path();
        std::error_code error;
        while (!fs::exists(there, error) && there.has_relative_path())
            there = there.parent_path();
        return name.lexically_relative(there).string();
    }

    void expect_offered(Step& step, const std::string& last_confirmed)
    {
        const std::string expected = offered_for(last_confirmed);
        const QString offered = answers.offered_names().empty() ? QString() : answers.offered_names().back();
        if (offered.toStdString() != expected)
            step.problems.push_back("the dialog offered \"" + offered.toStdString() + "\", not \"" + expected + "\"");
    }

    Step open_depth_map(const PoolFile& file)
    {
        Step step{"Otevřít BMP: " + file.path + " (" + file.what + ")", {}, {}};
        const std::string offered = model.state().open_dialog_name;
        step.box = model.open_depth_map(file);
        if (step.box)
            answers.acknowledge_box();
        choose(form->OtevtBMP1, file.path);
        expect_offered(step, offered);
        return step;
    }

    Step open_pattern(const PoolFile& file)
    {
        Step step{"Otevřít vzor: " + file.path + " (" + file.what + ")", {}, {}};
        const std::string offered = model.state().open_dialog_name;
        step.box = model.open_pattern(file);
        if (step.box)
            answers.acknowledge_box();
        choose(form->Otevtvzor1, file.path);
        expect_offered(step, offered);
        return step;
    }

    Step cancel_dialog(vcl::TMenuItem* item, const char* name, const std::string& offered)
    {
        Step step{std::string(name) + ", cancelled", {}, {}};
        cancel(item);
        expect_offered(step, offered);
        return step;
    }

    Step save(const SaveTarget& target)
    {
        Step step{"Uložit BMP: " + target.typed + " (" + target.what + ")", {}, {}};
        const std::string offered = model.state().save_dialog_name;
        const auto before = contents_if_any(target.written);
        const bool had_output = model.state().has_output;
        // Over a file that is there the save asks first, and is told Yes or No.
        std::error_code unknown;
        const auto there = fs::symlink_status(target.written, unknown);
        step.asked = fs::exists(there) && !fs::is_directory(there);
        const bool replace = !step.asked || random() % 2 == 0;
        if (step.asked) {
            step.description += replace ? ", replaced" : ", not replaced";
            answers.answer_box(replace ? QMessageBox::Yes : QMessageBox::No);
        }
        step.box = model.save(target, replace);
        if (step.box)
            answers.acknowledge_box();
        {
            std::optional<testing_support::FullDisk> full;
            if (target.disk_full)
                full.emplace(monkey::full_disk_bytes);
            save_as(target.typed);
        }
        expect_offered(step, offered);
        if (step.box || !replace) {
            if (contents_if_any(target.written) != before)
                step.problems.push_back("the save that failed or was told No changed " + target.written);
        } else {
            const auto bytes = bytes_of(target.written);
            if (picture::decode_bmp(bytes) != (had_output ? output() : white))
                step.problems.push_back(target.written + " does not hold the output picture");
        }
        expect_only_saved_files(step);
        return step;
    }

    // Nothing but the saved files in the save folder: no temporary file is
    // left behind by a save that failed.
    void expect_only_saved_files(Step& step)
    {
        for (const auto& entry : fs::recursive_directory_iterator(pool->save_folder())) {
            const std::string name = entry.path().string();
            const bool known = std::any_of(pool->save_targets().begin(), pool->save_targets().end(),
                                           [&](const SaveTarget& t) { return t.written == name; });
            if (!known)
                step.problems.push_back("an unknown file in the save folder: " + name);
        }
    }

    Step convert()
    {
        Step step{"Konvertuj", {}, {}};
        const monkey::ConvertPrediction prediction = model.convert();
        step.description += prediction.runs ? " " + stereo::bmp_name : " (does nothing)";
        step.box = prediction.outcome.shown;
        if (step.box)
            answers.acknowledge_box();
        const long paints = pie_paints();
        click_convert();
        if (!prediction.runs) {
            if (pie_paints() != paints)
                step.problems.push_back("the pie repainted though no run started");
            return step;
        }
        expect_rendered_rows(step, prediction.outcome.rows_read);
        return step;
    }

    // The rows a run got to are those a lone run of the same file draws;
    // the rows it did not reach show at least the freshly seeded strip.
    void expect_rendered_rows(Step& step, int rows_read)
    {
        const picture::Raster expected = reference_output(tile_for(model.state().pattern), model.state().bmp_name);
        const picture::Raster shown = output();
        if (shown.width() != expected.width() || shown.height() != expected.height()) {
            step.problems.push_back("the output picture is not 640 x 480");
            return;
        }
        const int first_rendered = stereo::picture_height - rows_read;
        const auto row_bytes = static_cast<std::size_t>(shown.width()) * sizeof(std::uint32_t);
        const std::size_t strip_offset = stereo::strip_start * sizeof(std::uint32_t);
        const std::size_t strip_bytes = stereo::tile_width * sizeof(std::uint32_t);
        for (int y = 0; y < stereo::picture_height; ++y) {
            const bool rendered = y >= first_rendered;
            const std::size_t from = rendered ? 0 : strip_offset;
            const std::size_t length = rendered ? row_bytes : strip_bytes;
            if (std::memcmp(reinterpret_cast<const char*>(shown.row(y)) + from, reinterpret_cast<const char*>(expected.row(y)) + from, length) != 0) {
                step.problems.push_back("output row " + std::to_string(y) + " is not what the run draws");
                return;
            }
        }
    }

    Step info()
    {
        const bool by_ok = random() % 2 == 0;
        Step step{by_ok ? "Info, closed with OK" : "Info, closed with its close box", {}, {}};
        bool shown = false;
        answers.answer_with([&](QWidget& window) {
            shown = true;
            ui::TAboutBox* about = info_window();
            if (about == nullptr || about->window() != &window) {
                step.problems.push_back("the modal window is not the main window's info window");
                window.close();
            } else if (by_ok) {
                static_cast<QPushButton*>(about->OKButton->widget())->click();
            } else {
                window.close();
            }
        });
        form->Info1->action()->trigger();
        if (!shown)
            step.problems.push_back("no info window came");
        if (info_window() != nullptr)
            step.problems.push_back("the info window outlived its showing");
        return step;
    }

    ui::TAboutBox* info_window() const
    {
        for (int i = 0; i < form->ComponentCount(); ++i) {
            if (auto* about = dynamic_cast<ui::TAboutBox*>(form->Components(i)))
                return about;
        }
        return nullptr;
    }

    Step change_file() { return {"the changing file is now " + pool->change(random), {}, {}}; }

    // "Konec" ends the program; the next program starts in the same folder,
    // now and then without its start-up pattern.
    Step end_and_start_again()
    {
        Step step{"Konec", {}, {}};
        form->Konec1->action()->trigger();
        if (form->window()->isVisible())
            step.problems.push_back("Konec left the window open");
        form.reset();
        stereo::bmp_name.clear();  // a new process starts without one

        const bool without_pattern = random() % 4 == 0;
        const std::string pattern_file = (root / ui::startup_pattern_file).string();
        monkey::LoadOutcome startup;
        if (without_pattern) {
            fs::remove(pattern_file);
            startup.shown = "Cannot open file " + std::string(ui::startup_pattern_file) + ".";
            step.description += ", started again without " + std::string(ui::startup_pattern_file);
        } else {
            startup.picture = testing_support::dotted_pattern(60, 40, static_cast<unsigned>(random()));
            put_pattern(startup.picture);
            step.description += ", started again";
        }
        step.box = model.start(startup);
        if (step.box)
            answers.acknowledge_box();
        open_window();
        return step;
    }

    // The commands and how often each comes, out of the sum of the weights.
    struct Command {
        const char* name;
        int weight;
        std::function<Step()> run;
    };
    std::vector<Command> command_table()
    {
        return {
            {"Otevřít BMP", 8, [this] { return open_depth_map(pick_file()); }},
            {"Otevřít BMP, cancelled", 1,
             [this] { return cancel_dialog(form->OtevtBMP1, "Otevřít BMP", model.state().open_dialog_name); }},
            {"Otevřít vzor", 5, [this] { return open_pattern(pick_file()); }},
            {"Otevřít vzor, cancelled", 1,
             [this] { return cancel_dialog(form->Otevtvzor1, "Otevřít vzor", model.state().open_dialog_name); }},
            {"Uložit BMP", 3,
             [this] { return save(pool->save_targets()[random() % pool->save_targets().size()]); }},
            {"Uložit BMP, cancelled", 1,
             [this] { return cancel_dialog(form->UloitBMP1, "Uložit BMP", model.state().save_dialog_name); }},
            {"Konvertuj", 8, [this] { return convert(); }},
            {"Info", 1, [this] { return info(); }},
            {"file changed", 3, [this] { return change_file(); }},
            {"Konec", 1, [this] { return end_and_start_again(); }},
        };
    }

    // --- the checks -------------------------------------------------------

    void expect(Step& step, bool holds, const std::string& what)
    {
        if (!holds)
            step.problems.push_back(what);
    }

    void expect_boxes(Step& step, std::size_t boxes_before, std::size_t unexpected_before)
    {
        for (std::size_t i = unexpected_before; i < answers.unexpected().size(); ++i)
            step.problems.push_back("unexpected: " + answers.unexpected()[i].toStdString());
        expect(step, answers.unanswered_answers() == 0, "an expected dialog or box did not come");
        const std::size_t boxes = answers.boxes().size() - boxes_before;
        const std::size_t expected = (step.asked ? 1u : 0u) + (step.box ? 1u : 0u);
        expect(step, boxes == expected, std::to_string(boxes) + " boxes came, not " + std::to_string(expected));
        if (step.asked && boxes == expected) {
            const testing_support::SeenBox& question = answers.boxes()[boxes_before];
            expect(step, question.icon == QMessageBox::Warning && question.buttons == (QMessageBox::Yes | QMessageBox::No),
                   "the question before replacing is no warning with Yes and No: " + question.text.toStdString());
        }
        if (!step.box || boxes != expected)
            return;
        const testing_support::SeenBox& box = answers.boxes().back();
        const std::string text = box.text.toStdString();
        expect(step, text == *step.box, "the box said \"" + text + "\", not \"" + *step.box + "\"");
        expect(step, std::find(known_texts.begin(), known_texts.end(), text) != known_texts.end(),
               "the box's text is none of the program's own: " + text);
        expect(step, box.title.toStdString() == vcl::Application->Title(), "the box's title is " + box.title.toStdString());
        expect(step, box.icon == QMessageBox::Critical, "the box has no error icon");
        expect(step, box.buttons == QMessageBox::Ok, "the box has other buttons than OK");
    }

    void expect_no_window_left(Step& step)
    {
        expect(step, QApplication::activeModalWidget() == nullptr, "a modal window is still up");
        const std::vector<std::string> shown = testing_support::shown_windows();
        int others = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            others += window->isVisible() && window != form->window() ? 1 : 0;
        std::string list;
        for (const std::string& name : shown)
            list += " " + name;
        expect(step, others == 0 && form->window()->isVisible(), "the windows shown are:" + list);
    }

    void expect_state(Step& step)
    {
        const monkey::WindowState& s = model.state();
        expect(step, stereo::bmp_name == s.bmp_name, "bmp_name is " + stereo::bmp_name + ", not " + s.bmp_name);
        expect(step, form->Label2->Caption() == s.label2, "Label2 shows " + form->Label2->Caption());
        expect(step, form->Button1->Enabled() == s.convert_enabled,
               s.convert_enabled ? "Convert is disabled" : "Convert is enabled");
        expect(step, form->image2->Visible() == s.output_visible,
               s.output_visible ? "the output view is hidden" : "the output view is shown");
        expect(step, form->Gauge1->Progress() == s.pie,
               "the pie shows " + std::to_string(form->Gauge1->Progress()) + ", not " + std::to_string(s.pie));
        expect(step, form->image2->Picture().Bitmap().Empty() != s.has_output,
               s.has_output ? "the output view holds no picture" : "the output view holds a picture");
        expect(step, form->Image1->Picture().Bitmap().raster() == s.pattern, "the pattern view shows another picture");
        expect(step, form->Image1->widget()->size() == s.pattern_view, "the pattern view has another size");
        expect(step, form->Image3->Picture().Bitmap().raster() == s.preview, "the preview shows another picture");
        expect(step, testing_support::descriptors_open_on(root.string()) == 0, "a file of the run is still open");
    }

    // Runs one command and checks the window after it; false when anything
    // was wrong, which the test then reports and ends the run with.
    bool run_step(const std::function<Step()>& command)
    {
        const std::size_t boxes_before = answers.boxes().size();
        const std::size_t unexpected_before = answers.unexpected().size();
        Step step = command();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ++steps_done;
        log.push_back("#" + std::to_string(steps_done) + " " + step.description);
        if (log.size() > commands_logged)
            log.pop_front();
        if (!form) {
            step.problems.push_back("no main window");
        } else {
            expect_boxes(step, boxes_before, unexpected_before);
            expect_no_window_left(step);
            expect_state(step);
        }
        if (step.problems.empty())
            return true;
        std::string report = "seed " + std::to_string(seed) + ", command " + std::to_string(steps_done) +
                             " went wrong; the last commands:\n";
        for (const std::string& line : log)
            report += "  " + line + "\n";
        for (const std::string& problem : step.problems)
            report += "  - " + problem + "\n";
        ADD_FAILURE() << report;
        return false;
    }

    // The same few commands at each measuring point, so that both points
    // hold the same pictures: the good depth map, the good pattern and the
    // output of one conversion.
    std::optional<Holdings> measure()
    {
        for (const auto& command : std::initializer_list<std::function<Step()>>{
                 [this] { return open_depth_map(pool->good_depth_map()); },
                 [this] { return open_pattern(pool->good_pattern()); },
                 [this] { return convert(); }}) {
            if (!run_step(command))
                return std::nullopt;
        }
        // Qt's style keeps the pixmaps it draws buttons and frames with in
        // its pixmap cache, keyed by palette, and every new window has a
        // palette of its own: the cache fills up to its limit of 10 MB with
        // each info window and each new main window. It is emptied before
        // counting, so that what is counted is what the program holds.
        QPixmapCache::clear();
        return Holdings{testing_support::allocated_bytes(), testing_support::resident_bytes(),
                        testing_support::live_widgets(), testing_support::open_files_by_name(),
                        form->ComponentCount()};
    }

    std::uint64_t seed = default_seed;
    long commands = default_commands;
    std::mt19937_64 random;
    fs::path root;
    std::unique_ptr<FilePool> pool;
    std::vector<std::string> known_texts;
    WindowModel model;
    picture::Raster white = picture::white_picture(stereo::picture_width, stereo::picture_height);
    std::deque<std::string> log;
    long steps_done = 0;
    void (*previous_sigxfsz)(int) = SIG_DFL;
};

TEST_F(MonkeyTest, ARandomRunOfCommandsKeepsTheWindowSound)
{
    const auto began = std::chrono::steady_clock::now();
    std::cout << "monkey run: seed " << seed << ", " << commands << " commands\n";

    const monkey::LoadOutcome startup{testing_support::dotted_pattern(60, 40, 1), std::nullopt};
    put_pattern(startup.picture);
    model.start(startup);
    open_window();

    const std::vector<Command> table = command_table();
    std::vector<int> weights;
    for (const Command& command : table)
        weights.push_back(command.weight);
    std::discrete_distribution<std::size_t> next_command(weights.begin(), weights.end());
    std::vector<long> counts(table.size());

    std::optional<Holdings> halfway;
    for (long i = 0; i < commands; ++i) {
        const std::size_t which = next_command(random);
        ++counts[which];
        ASSERT_TRUE(run_step(table[which].run));
        if (i + 1 == commands / 2) {
            halfway = measure();
            ASSERT_TRUE(halfway);
        }
    }
    const std::optional<Holdings> end = measure();
    ASSERT_TRUE(end);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "monkey run: " << steps_done << " commands in " << seconds << " s, " << answers.boxes().size()
              << " error boxes\n";
    for (std::size_t i = 0; i < table.size(); ++i)
        std::cout << "  " << table[i].name << ": " << counts[i] << "\n";
    ASSERT_TRUE(halfway) << "too few commands to measure twice";

    auto growth = static_cast<std::int64_t>(end->allocated) - static_cast<std::int64_t>(halfway->allocated);
    // What Qt keeps in its caches as it goes (glyphs, icons, the file
    // dialogs' file information) makes the heap differ by a megabyte or two
    // between runs, whatever their length: 1,000 commands grew it by 0.3 MB,
    // 2,000 by 1.6 MB and 4,000 shrank it. A leak grows with the commands.
    // So a half that grew by more than allowed is followed by as many
    // commands again, and only growth over that stretch too counts.
    if (growth >= allowed_growth) {
        std::cout << "  the second half grew by " << megabytes(growth) << "; as many commands again\n";
        for (long i = 0; i < commands / 2; ++i)
            ASSERT_TRUE(run_step(table[next_command(random)].run));
        const std::optional<Holdings> later = measure();
        ASSERT_TRUE(later);
        growth = std::min(growth, static_cast<std::int64_t>(later->allocated) - static_cast<std::int64_t>(end->allocated));
    }
    const auto resident_growth = static_cast<std::int64_t>(end->resident) - static_cast<std::int64_t>(halfway->resident);
    std::cout << "  memory from the half to the end: allocated " << megabytes(static_cast<std::int64_t>(halfway->allocated))
              << " -> " << megabytes(static_cast<std::int64_t>(end->allocated)) << " ("
              << (testing_support::allocation_count_is_sanitizers() ? "the sanitizer's count" : "heap in use")
              << "), resident " << megabytes(static_cast<std::int64_t>(halfway->resident)) << " -> "
              << megabytes(static_cast<std::int64_t>(end->resident)) << ", widgets " << halfway->widgets << " -> "
              << end->widgets << "\n";
    EXPECT_LT(growth, allowed_growth) << "allocated memory grew by " << megabytes(growth);
    if (!testing_support::allocation_count_is_sanitizers()) {
        // Under the sanitizer freed memory waits in quarantine, so the
        // resident size says nothing there.
        EXPECT_LT(resident_growth, allowed_resident_growth)
            << "resident memory grew by " << megabytes(resident_growth);
    }
    EXPECT_EQ(end->widgets, halfway->widgets);
    EXPECT_EQ(end->components, halfway->components);
    EXPECT_EQ(end->open_files, halfway->open_files);
}

} // namespace
