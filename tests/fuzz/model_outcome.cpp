/*
 * Turns one fuzz input into a line of text, by reading it as a model, drawing the model's depth
 * and checking each level drawn.
 */
#include "model_outcome.h"

#include "scene/errors.h"
#include "scene/model.h"
#include "scene/model_depth.h"

#include <exception>
#include <iterator>

namespace kovrel::fuzz {

std::string model_outcome(std::span<const std::uint8_t> input)
{
    // The first byte is read below, so there must be one.
    if (input.empty())
        return "empty";
    // A first byte of 7 gives 7 % 6 = 1, "stl".
    const char* extension = model_extensions[input[0] % std::size(model_extensions)];
    try {
        const scene::Model model = scene::read_model(input.subspan(1), extension, "the input");
        const scene::DepthImage image = scene::model_depth(model, {30, 20, 10}, 32, 24, 2);
        // Level 0 is the background and passes.
        for (const std::uint16_t level : image.levels)
            if (level != 0 && level < scene::farthest_level * scene::level_8_to_16)
                return "fault: a level between the background and the farthest";
        return std::to_string(model.triangle_count()) + " triangles";
    } catch (const scene::SceneError& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("fault: ") + error.what();
    }
}

} // namespace kovrel::fuzz
