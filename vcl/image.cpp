#include "vcl/image.h"

#include "vcl/form_description.h"
#include "vcl/image_view.h"

namespace vcl {

TImage::TImage(TComponent* owner)
    : TControl(owner, new ImageView), view_(static_cast<ImageView*>(widget()))
{
    // The bitmap keeps its one image object through every load, so the
    // view can hold on to it.
    view_->set_picture(&picture_.Bitmap().image());
}

void TImage::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    if (setting.name() == "AutoSize")
        SetAutoSize(setting.boolean());
    else if (setting.name() == "Stretch")
        SetStretch(setting.boolean());
    else
        TControl::SetProperty(setting, handlers);
}

void TImage::LoadFromFile(const std::string& file_name)
{
    picture_.LoadFromFile(file_name);
    fit_to_picture();
    Changed();
}

picture::Raster& TImage::Canvas()
{
    TBitmap& bitmap = picture_.Bitmap();
    if (bitmap.Empty()) {
        bitmap.SetSize(Width(), Height());
        fit_to_picture();
    }
    return bitmap.raster();
}

void TImage::Changed()
{
    view_->update();
}

void TImage::SetAutoSize(bool auto_size)
{
    auto_size_ = auto_size;
    fit_to_picture();
}

bool TImage::Stretch() const
{
    return view_->stretch();
}

void TImage::SetStretch(bool stretch)
{
    view_->set_stretch(stretch);
}

void TImage::fit_to_picture()
{
    const TBitmap& bitmap = picture_.Bitmap();
    // An empty picture leaves the view at the size it has.
    if (auto_size_ && !bitmap.Empty())
        view_->resize(bitmap.Width(), bitmap.Height());
}

} // namespace vcl
