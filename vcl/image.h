// TImage: a view of a picture. With AutoSize the view takes the size of each
// picture it is given, its top-left corner staying where it is; with Stretch
// the picture is scaled to fill the view.
#pragma once

#include "vcl/control.h"
#include "vcl/graphics.h"

#include <string>

namespace vcl {

class ImageView;

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);

    std::string ClassName() const override { return "TImage"; }
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;

    const TPicture& Picture() const { return picture_; }
    // Loads the file into the picture (a failed load leaves the picture as
    // it was) and shows it.
    void LoadFromFile(const std::string& file_name);

    // The picture's drawing surface. While the view holds no picture, this
    // first makes one of the view's size, every pixel white. Whoever draws
    // on it calls Changed afterwards, unless the view is hidden meanwhile.
    picture::Raster& Canvas();
    void Changed();

    bool AutoSize() const { return auto_size_; }
    void SetAutoSize(bool auto_size);
    bool Stretch() const;
    void SetStretch(bool stretch);

private:
    void fit_to_picture();

    TPicture picture_;
    ImageView* view_;  // the control's widget
    bool auto_size_ = false;
};

} // namespace vcl
