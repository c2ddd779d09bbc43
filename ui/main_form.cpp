#include "ui/main_form.h"

#include "ui/about.h"

#include "picture/stereo_view.h"
#include "vcl/bevel.h"
#include "vcl/button.h"
#include "vcl/client_area.h"
#include "vcl/form_resource.h"
#include "vcl/gauge.h"
#include "vcl/graphics.h"
#include "vcl/handler_table.h"
#include "vcl/image.h"
#include "vcl/label.h"
#include "vcl/main_menu.h"
#include "vcl/menu_item.h"
#include "vcl/open_dialog.h"
#include "vcl/save_dialog.h"

#include <QImage>

#include <memory>

namespace ui {

TForm1* Form1 = nullptr;

TForm1::TForm1(vcl::TComponent* owner) : vcl::TForm(owner, "TForm1")
{
    vcl::HandlerTable handlers;
    handlers.add("start", Handler(&TForm1::start));
    handlers.add("OtevtBMP1Click", Handler(&TForm1::OtevtBMP1Click));
    handlers.add("Otevtvzor1Click", Handler(&TForm1::Otevtvzor1Click));
    handlers.add("UloitBMP1Click", Handler(&TForm1::UloitBMP1Click));
    handlers.add("Konec1Click", Handler(&TForm1::Konec1Click));
    handlers.add("Button1Click", Handler(&TForm1::Button1Click));
    handlers.add("Info1Click", Handler(&TForm1::Info1Click));
    LoadDescription(vcl::read_form_resource(":/ui/main_form.kfm"), handlers);
    bind_controls();
    DoCreate();
}

void TForm1::bind_controls()
{
    Bevel1 = Bind<vcl::TBevel>("Bevel1");
    Bevel2 = Bind<vcl::TBevel>("Bevel2");
    Bevel3 = Bind<vcl::TBevel>("Bevel3");
    Bevel4 = Bind<vcl::TBevel>("Bevel4");
    Bevel5 = Bind<vcl::TBevel>("Bevel5");
    Bevel6 = Bind<vcl::TBevel>("Bevel6");
    Bevel7 = Bind<vcl::TBevel>("Bevel7");
    Label1 = Bind<vcl::TLabel>("Label1");
    Label2 = Bind<vcl::TLabel>("Label2");
    Label3 = Bind<vcl::TLabel>("Label3");
    Image1 = Bind<vcl::TImage>("Image1");
    image2 = Bind<vcl::TImage>("Image2");
    Image3 = Bind<vcl::TImage>("Image3");
    Button1 = Bind<vcl::TButton>("Button1");
    Gauge1 = Bind<vcl::TGauge>("Gauge1");
    MainMenu1 = Bind<vcl::TMainMenu>("MainMenu1");
    Soubor1 = Bind<vcl::TMenuItem>("Soubor1");
    OtevtBMP1 = Bind<vcl::TMenuItem>("OtevtBMP1");
    Otevtvzor1 = Bind<vcl::TMenuItem>("Otevtvzor1");
    UloitBMP1 = Bind<vcl::TMenuItem>("UloitBMP1");
    Konec1 = Bind<vcl::TMenuItem>("Konec1");
    Info1 = Bind<vcl::TMenuItem>("Info1");
    OpenDialog1 = Bind<vcl::TOpenDialog>("OpenDialog1");
    SaveDialog1 = Bind<vcl::TSaveDialog>("SaveDialog1");
}

void TForm1::start(vcl::TObject*)
{
    Image1->LoadFromFile(startup_pattern_file);
    Button1->SetEnabled(false);
}

void TForm1::OtevtBMP1Click(vcl::TObject*)
{
    if (!OpenDialog1->Execute())
        return;
    open_depth_map(OpenDialog1->FileName());
}

void TForm1::open_depth_map(const std::string& file_name)
{
    stereo::bmp_name = file_name;
    Label2->SetCaption(stereo::bmp_name);
    Image3->LoadFromFile(stereo::bmp_name);
    Button1->SetEnabled(true);
}

void TForm1::Otevtvzor1Click(vcl::TObject*)
{
    if (!OpenDialog1->Execute())
        return;
    Image1->LoadFromFile(OpenDialog1->FileName());
}

void TForm1::UloitBMP1Click(vcl::TObject*)
{
    if (!SaveDialog1->Execute())
        return;
    const std::string file_name = SaveDialog1->FileName() + saved_file_suffix;
    // The dialog saw the name without the suffix, so the question about the
    // file really written is asked here.
    if (!SaveDialog1->may_write(file_name))
        return;
    const vcl::TBitmap& output = image2->Picture().Bitmap();
    if (!output.Empty()) {
        output.SaveToFile(file_name);
        return;
    }
    // Before the first conversion there is no output yet: the save writes
    // the white picture a first conversion starts from, and leaves the view
    // without a picture, so that conversion still makes its own.
    vcl::TBitmap blank;
    blank.SetSize(image2->Width(), image2->Height());
    blank.SaveToFile(file_name);
}

void TForm1::Konec1Click(vcl::TObject*)
{
    Close();
}

void TForm1::Button1Click(vcl::TObject*)
{
    stereo::convert(*this, stereo::bmp_name);
}

void TForm1::Info1Click(vcl::TObject*)
{
    // A fresh window for every showing, gone again afterwards, also when
    // showing it fails.
    const auto about = std::make_unique<TAboutBox>(this);
    about->ShowModal();
}

stereo::Tile TForm1::pattern_tile()
{
    // The window's contents are rendered afresh rather than read from the
    // screen: the tile is then the pattern view's place in the layout,
    // whatever the scroll position and whatever covers the window.
    picture::Raster shot = picture::Raster::unset(stereo::tile_width, stereo::tile_height);
    QImage surface = vcl::raster_image(shot);
    vcl::ClientArea& area = client_area();
    surface.fill(area.palette().color(QPalette::Window));
    const QRegion place(stereo::tile_left, stereo::tile_top, stereo::tile_width, stereo::tile_height);
    area.render(&surface, QPoint(0, 0), place, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return picture::pattern_tile(shot, 0);  // the shot covers the whole tile
}

stereo::Raster TForm1::output_picture()
{
    return picture::stereo_raster(image2->Canvas());
}

void TForm1::set_output_visible(bool visible)
{
    image2->SetVisible(visible);
}

void TForm1::set_progress(int percent)
{
    Gauge1->SetProgress(percent);
}

} // namespace ui
