// What the main window must show after each command of a monkey run, worked
// out from the commands alone: the depth map chosen, the caption under the
// preview, the Convert button, the output view, the pie, the pictures in
// the views and the names the dialogs offer. Each command returns the text
// of the error box it must bring up, if any.
#pragma once

#include "monkey_files.h"

#include "picture/raster.h"
#include <QSize>

#include <optional>
#include <string>

namespace monkey {

struct WindowState {
    std::string bmp_name;
    std::string label2;
    bool convert_enabled = false;
    bool output_visible = true;
    int pie = 0;
    bool has_output = false;     // the output view holds its picture
    picture::Raster pattern;              // in the pattern view
    QSize pattern_view{60, 40};  // the pattern view's size
    picture::Raster preview;              // in the depth map's preview
    std::string open_dialog_name;  // last confirmed in the open dialog
    std::string save_dialog_name;
};

// A click on Convert: whether a run starts, and how it ends.
struct ConvertPrediction {
    bool runs = false;
    RunOutcome outcome;
};

class WindowModel {
public:
    // The window as it opens, with the start-up pattern as given.
    std::optional<std::string> start(const LoadOutcome& startup_pattern);
    std::optional<std::string> open_depth_map(const PoolFile& file);
    std::optional<std::string> open_pattern(const PoolFile& file);
    // replace: the answer to the question before replacing a file that is
    // there; No writes nothing and shows no error.
    std::optional<std::string> save(const SaveTarget& target, bool replace);
    ConvertPrediction convert();

    const WindowState& state() const { return state_; }

private:
    WindowState state_;
};

// The pie after stored row i: i * 100 / 480 to the nearest whole number,
// halves to even.
int pie_after_row(int i);

} // namespace monkey
