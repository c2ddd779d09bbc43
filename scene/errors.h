// What can keep a depth from being made of a text or a model: one error
// class, its kind for a program that treats them apart, its text naming the
// font or file as the user gave it.
#pragma once

#include <stdexcept>
#include <string>

namespace scene {

enum class Failure {
    font_not_found,      // no such font file or family, or a file that is no font
    nothing_to_draw,     // a text whose letters leave no ink
    model_missing,       // no file of that name, or one that cannot be read
    not_a_model,         // a file none of the model formats reads
    no_triangles,        // a model of points or lines only
    too_many_triangles,  // over the bound a model may have (max_triangles)
};

class SceneError : public std::runtime_error {
public:
    SceneError(Failure failure, const std::string& name, const std::string& reason = {});
    Failure failure() const noexcept { return failure_; }
    const std::string& name() const noexcept { return name_; }

    // The error with its whole text given, as made elsewhere (in the
    // scene module) and carried over.
    static SceneError with_text(Failure failure, const std::string& name, const std::string& text);

private:
    struct WholeText {};
    SceneError(WholeText, Failure failure, const std::string& name, const std::string& text);

    Failure failure_;
    std::string name_;
};

} // namespace scene
