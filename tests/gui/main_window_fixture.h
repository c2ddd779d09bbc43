// A main window opened in a fresh working folder of its own, with the
// answers for its dialogs and error boxes, and the conversion's own result
// to compare the window's output with.
#pragma once

#include "modal_answers.h"
#include "depth_maps.h"
#include "paint_watch.h"
#include "pixels.h"
#include "temp_folder.h"

#include "picture/headless_target.h"
#include "picture/stereo_view.h"
#include "stereo/conversion.h"
#include "ui/main_form.h"
#include "vcl/button.h"
#include "vcl/gauge.h"
#include "vcl/gauge_view.h"
#include "vcl/image.h"
#include "vcl/label.h"
#include "vcl/menu_item.h"
#include "vcl/system_colors.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_dir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path().string())));
        stereo::bmp_name.clear();
    }

    void TearDown() override
    {
        pie_counter.reset();
        form.reset();
        QDir::setCurrent(previous_dir);
        stereo::bmp_name.clear();
        EXPECT_TRUE(answers.unexpected().empty()) << answers.unexpected().front().toStdString();
        EXPECT_EQ(answers.unanswered_answers(), 0) << "a dialog or box that was expected did not come";
    }

    std::string file(const std::string& name) const { return dir.file(name); }

    void put_pattern(const picture::Raster& pattern) { testing_support::write_picture(file(ui::startup_pattern_file), pattern); }

    // Creates the window (start runs) and shows it, as the program does.
    void open_window()
    {
        form = std::make_unique<ui::TForm1>(nullptr);
        pie_counter = std::make_unique<testing_support::PaintCounter>(*form->Gauge1->widget());
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window()));
        QCoreApplication::processEvents();
    }

    void choose(vcl::TMenuItem* item, const std::string& path)
    {
        answers.choose_file(path);
        item->action()->trigger();
    }
    void cancel(vcl::TMenuItem* item)
    {
        answers.cancel_file_dialog();
        item->action()->trigger();
    }
    void open_depth_map(const std::string& path) { choose(form->OtevtBMP1, path); }
    void open_pattern(const std::string& path) { choose(form->Otevtvzor1, path); }
    void save_as(const std::string& path) { choose(form->UloitBMP1, path); }

    // Clicks Convert as the user does: only an enabled button reacts.
    void click_convert() { static_cast<QPushButton*>(form->Button1->widget())->click(); }

    const picture::Raster& output() const { return form->image2->Picture().Bitmap().raster(); }
    long pie_paints() const { return pie_counter->count(); }

    static stereo::Tile tile_for(const picture::Raster& pattern)
    {
        return picture::pattern_tile(pattern, vcl::button_face_color().rgb());
    }
    // What the conversion makes of this tile and depth map on a first run,
    // with no window at all; a run that fails keeps what it drew.
    static picture::Raster reference_output(const stereo::Tile& tile, const std::string& depth_map)
    {
        kovrel::HeadlessTarget target(tile);
        try {
            stereo::convert(target, depth_map);
        } catch (const std::exception&) {
        }
        return target.output();
    }

    testing_support::TempFolder dir;
    QString previous_dir;
    testing_support::ModalAnswers answers;
    std::unique_ptr<ui::TForm1> form;
    std::unique_ptr<testing_support::PaintCounter> pie_counter;  // the pie's paints since the window was made
};
