/*
 * Keeps one WindowState that each command changes in place, handing back the error text or
 * nothing. A command whose load fails returns before it stores the picture, so the earlier one
 * stays. convert() reads the name and the enabled flag that start() and open_depth_map() leave
 * behind.
 */
#include "window_model.h"

#include "stereo/layout.h"

#include <cmath>

namespace monkey {

std::optional<std::string> WindowModel::start(const LoadOutcome& startup_pattern)
{
    state_ = WindowState{};
    if (startup_pattern.shown) {
        // Start ends at the failed load, before it disables Convert.
        state_.convert_enabled = true;
        return startup_pattern.shown;
    }
    state_.pattern = startup_pattern.picture;
    if (!state_.pattern.empty())
        state_.pattern_view = QSize(state_.pattern.width(), state_.pattern.height());
    return std::nullopt;
}

std::optional<std::string> WindowModel::open_depth_map(const PoolFile& file)
{
    // The names change before the load is checked: after a failed load they give the new file,
    // while preview and convert_enabled keep their earlier values.
    state_.open_dialog_name = file.path;
    state_.bmp_name = file.path;
    state_.label2 = file.path;
    if (file.load.shown)
        return file.load.shown;
    state_.preview = file.load.picture;
    state_.convert_enabled = true;
    return std::nullopt;
}

std::optional<std::string> WindowModel::open_pattern(const PoolFile& file)
{
    state_.open_dialog_name = file.path;
    if (file.load.shown)
        return file.load.shown;
    state_.pattern = file.load.picture;
    if (!state_.pattern.empty())  // an empty picture leaves the view its size
        state_.pattern_view = QSize(state_.pattern.width(), state_.pattern.height());
    return std::nullopt;
}

std::optional<std::string> WindowModel::save(const SaveTarget& target, bool replace)
{
    // The name is kept even when the answer is No.
    state_.save_dialog_name = target.typed;
    if (!replace)
        return std::nullopt;
    return target.shown;
}

ConvertPrediction WindowModel::convert()
{
    if (!state_.convert_enabled || state_.bmp_name.empty())
        return {};
    const RunOutcome outcome = expected_run(state_.bmp_name);
    state_.has_output = true;  // seeding the strip makes the picture
    if (outcome.shown) {
        state_.output_visible = false;
        // With no rows read the pie keeps its earlier value.
        if (outcome.rows_read > 0)
            state_.pie = pie_after_row(outcome.rows_read - 1);
    } else {
        state_.output_visible = true;
        state_.pie = 0;
    }
    return {true, outcome};
}

// Row 12 gives 2.5 and so 2; row 36 gives 7.5 and so 8.
int pie_after_row(int i)
{
    // The default rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(i * 100.0 / stereo::picture_height));
}

} // namespace monkey
