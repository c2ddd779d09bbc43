// The depth-map file changing under the window: shrunk, replaced, deleted or
// its folder removed after "Otevřít BMP" and before "Konvertuj", or while a
// run reads it. Each run that fails reports its input/output error, closes
// the file and leaves the output view hidden, and the window goes on working.
#include "main_window_fixture.h"
#include "process_probe.h"

#include "vcl/gauge_view.h"

#include <QEvent>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using testing_support::depth_map_file;
using testing_support::descriptors_open_on;
using testing_support::dotted_pattern;
using testing_support::open_file_descriptors;
using testing_support::sample_depth_map;
using testing_support::write_bytes;

// The length of a depth-map file that holds its header, whole rows and a
// few bytes more.
std::uintmax_t length_with_rows(std::size_t rows, std::size_t extra_bytes = 0)
{
    return static_cast<std::uintmax_t>(stereo::depth_header_size) + rows * stereo::depth_row_size + extra_bytes;
}

// The first bytes of the sample depth map: its header and its first rows.
std::vector<std::uint8_t> first_rows(std::size_t rows, std::size_t extra_bytes = 0)
{
    std::vector<std::uint8_t> bytes = sample_depth_map();
    bytes.resize(length_with_rows(rows, extra_bytes));
    return bytes;
}

// Runs an action the first time the pie repaints at or beyond a percentage:
// the pie repaints at once, inside the run, so the action happens while the
// run holds the file open.
class WhenThePieReaches : public QObject {
public:
    WhenThePieReaches(vcl::TGauge& gauge, int percent, std::function<void()> action)
        : gauge_(gauge), percent_(percent), action_(std::move(action))
    {
        gauge_.widget()->installEventFilter(this);
    }
    ~WhenThePieReaches() override { gauge_.widget()->removeEventFilter(this); }

    bool happened() const { return happened_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !happened_ && gauge_.Progress() >= percent_) {
            happened_ = true;
            action_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    vcl::TGauge& gauge_;
    int percent_;
    std::function<void()> action_;
    bool happened_ = false;
};

class DepthMapChangeTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        put_pattern(pattern);
        open_window();
        folder = fs::canonical(dir.path()) / "maps";
        fs::create_directory(folder);
        depth = (folder / "depth.bmp").string();
        write_bytes(depth, sample_depth_map());
    }

    stereo::Tile shown_tile() const { return tile_for(pattern); }

    // Clicks Convert expecting the run to fail with the text given, and
    // checks what the failure leaves behind.
    void convert_expecting_failure(const char* shown, int pie)
    {
        const std::size_t descriptors = open_file_descriptors().size();
        const std::size_t boxes = answers.boxes().size();
        answers.acknowledge_box();
        click_convert();
        ASSERT_EQ(answers.boxes().size(), boxes + 1) << shown;
        EXPECT_EQ(answers.boxes().back().text, shown);
        EXPECT_EQ(open_file_descriptors().size(), descriptors) << shown;
        EXPECT_EQ(descriptors_open_on(folder.string()), 0) << shown;
        EXPECT_FALSE(form->image2->Visible()) << shown;
        EXPECT_EQ(form->Gauge1->Progress(), pie) << shown;
    }

    // A good depth map opened and converted as if nothing had happened.
    void expect_window_still_works()
    {
        const std::string fresh = file("fresh.bmp");
        write_bytes(fresh, depth_map_file([](int x, int y) { return static_cast<std::uint8_t>((x * y) % 251); }));
        const std::size_t boxes = answers.boxes().size();
        open_depth_map(fresh);
        EXPECT_EQ(form->Label2->Caption(), fresh);
        EXPECT_EQ(form->Image3->Picture().Bitmap().Width(), stereo::picture_width);
        click_convert();
        EXPECT_EQ(answers.boxes().size(), boxes) << "the good file failed too";
        EXPECT_TRUE(form->image2->Visible());
        EXPECT_EQ(form->Gauge1->Progress(), 0);
        EXPECT_EQ(output(), reference_output(shown_tile(), fresh));
    }

    // Writes a new file beside the depth map and renames it over it, as an
    // editor that saves safely does.
    void rename_over_depth_map(const std::vector<std::uint8_t>& bytes)
    {
        const std::string beside = (folder / "depth.bmp.new").string();
        write_bytes(beside, bytes);
        fs::rename(beside, depth);
    }

    const picture::Raster pattern = dotted_pattern(60, 40, 61);
    fs::path folder;
    std::string depth;
};

TEST_F(DepthMapChangeTest, AChangeBetweenOpenAndConvertGivesItsErrorAndTheWindowGoesOn)
{
    const struct {
        const char* what;
        std::function<void()> change;
        const char* shown;
        int pie;
    } cases[] = {
        {"shrunk into row 100",
         [this] { fs::resize_file(depth, length_with_rows(100, 5)); },
         "Read beyond end of file.", 21},  // rows 0 to 99 read: 99 * 100 / 480 = 20.6
        {"shrunk to its header", [this] { fs::resize_file(depth, length_with_rows(0)); },
         "Read beyond end of file.", 0},
        {"emptied", [this] { fs::resize_file(depth, 0); }, "Read beyond end of file.", 0},
        {"replaced by a shorter one", [this] { rename_over_depth_map(first_rows(10, 3)); },
         "Read beyond end of file.", 2},  // rows 0 to 9: 9 * 100 / 480 = 1.9
        {"deleted", [this] { fs::remove(depth); }, "File not found.", 0},
        {"folder removed", [this] { fs::remove_all(folder); }, "Invalid filename.", 0},
        {"folder replaced by a file",
         [this] {
             fs::remove_all(folder);
             write_bytes(folder.string(), sample_depth_map());
         },
         "Invalid filename.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directory(folder);
        write_bytes(depth, sample_depth_map());
        form->Gauge1->SetProgress(0);  // each case starts from a pie at rest
        open_depth_map(depth);
        c.change();
        convert_expecting_failure(c.shown, c.pie);
        expect_window_still_works();
    }
}

TEST_F(DepthMapChangeTest, AFileRenamedOverTheChosenOneIsTheOneConverted)
{
    open_depth_map(depth);
    const auto replacement = depth_map_file([](int x, int) { return static_cast<std::uint8_t>(x % 256); });
    const std::string copy = file("replacement-copy.bmp");
    write_bytes(copy, replacement);
    rename_over_depth_map(replacement);
    click_convert();
    EXPECT_TRUE(answers.boxes().empty());
    EXPECT_TRUE(form->image2->Visible());
    EXPECT_EQ(output(), reference_output(shown_tile(), copy));
    write_bytes(file("original.bmp"), sample_depth_map());
    EXPECT_NE(output(), reference_output(shown_tile(), file("original.bmp")));
}

TEST_F(DepthMapChangeTest, AFileShrinkingDuringTheRunStopsAtTheMissingRowAndIsClosed)
{
    open_depth_map(depth);
    int open_meanwhile = -1;
    // At 50 % rows 0 to 240 have been read; the file keeps rows 0 to 299.
    WhenThePieReaches halfway(*form->Gauge1, 50, [&] {
        open_meanwhile = descriptors_open_on(folder.string());
        fs::resize_file(depth, length_with_rows(300));
    });
    convert_expecting_failure("Read beyond end of file.", 62);  // 299 * 100 / 480 = 62.3
    ASSERT_TRUE(halfway.happened());
    EXPECT_EQ(open_meanwhile, 1);  // the run's own descriptor, seen by the count
    EXPECT_EQ(output(), reference_output(shown_tile(), depth));  // the rows before the end, as a lone run draws them
    expect_window_still_works();
}

TEST_F(DepthMapChangeTest, AFileReplacedOrDeletedDuringTheRunIsReadToTheEndFromWhatWasOpened)
{
    const std::string original = file("original.bmp");
    write_bytes(original, sample_depth_map());
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"renamed over", [this] { rename_over_depth_map(first_rows(5)); }},
        {"deleted", [this] { fs::remove(depth); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(depth, sample_depth_map());
        open_depth_map(depth);
        WhenThePieReaches halfway(*form->Gauge1, 50, [&] { c.change(); });
        const std::size_t descriptors = open_file_descriptors().size();
        click_convert();
        ASSERT_TRUE(halfway.happened());
        EXPECT_TRUE(answers.boxes().empty());
        EXPECT_EQ(open_file_descriptors().size(), descriptors);
        EXPECT_EQ(descriptors_open_on(folder.string()), 0);  // "(deleted)" files included
        EXPECT_TRUE(form->image2->Visible());
        EXPECT_EQ(form->Gauge1->Progress(), 0);
        EXPECT_EQ(output(), reference_output(shown_tile(), original));
    }
}

} // namespace
