/*
 * Builds the scene's exceptions, either composing the text from the kind of failure, the name and
 * an optional reason, or taking a finished text unchanged. Both ways keep the kind and the name
 * for the catcher to query.
 */
#include "scene/errors.h"

namespace scene {
namespace {

std::string text_of(Failure failure, const std::string& name, const std::string& reason)
{
    std::string text;
    switch (failure) {
    case Failure::font_not_found: text = "Font not found: " + name; break;
    case Failure::nothing_to_draw: text = "The text has nothing to draw: \"" + name + "\""; break;
    case Failure::model_missing: text = "Cannot open model " + name; break;
    case Failure::not_a_model: text = "Not a 3-D model: " + name; break;
    case Failure::no_triangles: text = "The model has no triangles: " + name; break;
    case Failure::too_many_triangles: text = "The model has too many triangles: " + name; break;
    }
    // The reason "not a file" for a.stl gives "Cannot open model a.stl (not a file)".
    if (!reason.empty())
        text += " (" + reason + ")";
    return text;
}

} // namespace

SceneError::SceneError(Failure failure, const std::string& name, const std::string& reason)
    : std::runtime_error(text_of(failure, name, reason)), failure_(failure), name_(name)
{
}

// The empty WholeText tag tells this constructor from the public one, which would take the last
// string for a reason.
SceneError::SceneError(WholeText, Failure failure, const std::string& name, const std::string& text)
    : std::runtime_error(text), failure_(failure), name_(name)
{
}

SceneError SceneError::with_text(Failure failure, const std::string& name, const std::string& text)
{
    return SceneError(WholeText{}, failure, name, text);
}

} // namespace scene
