// A name typed into a file dialog whose folder is not there is offered again
// as itself: confirming what the dialog offers next time gives the same
// name, not one made relative to the folder the dialog happened to show.
#include "main_window_fixture.h"

#include "vcl/open_dialog.h"
#include "vcl/save_dialog.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::dotted_pattern;
using testing_support::sample_depth_map;
using testing_support::write_bytes;

class DialogNamesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        put_pattern(dotted_pattern(60, 40, 71));
        open_window();
        fs::create_directory(file("maps"));
        write_bytes(file("maps/depth.bmp"), sample_depth_map());
    }

    // Confirms the dialog of the item with the name it offers, expecting
    // the error box that name brings.
    std::string confirm_offered(vcl::TMenuItem* item)
    {
        answers.confirm_file_dialog();
        answers.acknowledge_box();
        item->action()->trigger();
        return last_box();
    }
    std::string last_box() const { return answers.boxes().empty() ? "" : answers.boxes().back().text.toStdString(); }
};

TEST_F(DialogNamesTest, ANameInAMissingFolderIsOfferedAsItself)
{
    const struct {
        const char* typed;
        const char* what;
    } cases[] = {
        {"gone/x.bmp", "a folder that is not there"},
        {"gone/deeper/x.bmp", "two folders that are not there"},
        {"maps/depth.bmp/x.bmp", "a file where a folder would be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_depth_map(file("maps/depth.bmp"));  // the dialog last showed maps
        answers.acknowledge_box();
        open_depth_map(file(c.typed));
        const std::string cannot_open = "Cannot open file " + file(c.typed) + ".";
        EXPECT_EQ(last_box(), cannot_open);
        EXPECT_EQ(confirm_offered(form->OtevtBMP1), cannot_open);
        EXPECT_EQ(stereo::bmp_name, file(c.typed));
        EXPECT_EQ(form->OpenDialog1->FileName(), file(c.typed));
    }
}

TEST_F(DialogNamesTest, ASaveNameInAMissingFolderIsOfferedAsItself)
{
    save_as(file("maps/out"));
    answers.acknowledge_box();
    save_as(file("gone/out"));
    const std::string cannot_create = "Cannot create file " + file("gone/out.bmp") + ".";
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(last_box(), cannot_create);
    EXPECT_EQ(confirm_offered(form->UloitBMP1), cannot_create);
    EXPECT_EQ(form->SaveDialog1->FileName(), file("gone/out"));

    // Once the folder is there, the offered name saves into it.
    fs::create_directory(file("gone"));
    answers.confirm_file_dialog();
    form->UloitBMP1->action()->trigger();
    EXPECT_TRUE(fs::exists(file("gone/out.bmp")));
    EXPECT_EQ(answers.boxes().size(), 2u);
}

} // namespace
