// The main window: the pattern, a preview of the chosen depth map, the
// Convert button with its progress pie, the output view and the file
// commands. The window is what the conversion draws from and into.
#pragma once

#include "stereo/conversion.h"
#include "vcl/forms.h"

#include <string>

namespace vcl {
class TBevel;
class TButton;
class TGauge;
class TImage;
class TLabel;
class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TSaveDialog;
} // namespace vcl

namespace ui {

// The pattern loaded at start, looked up in the current working directory.
inline constexpr const char* startup_pattern_file = "vzor.bmp";
// What a save appends to every name, whatever it already ends with.
inline constexpr const char* saved_file_suffix = ".bmp";

class TForm1 : public vcl::TForm, public stereo::ConversionTarget {
public:
    explicit TForm1(vcl::TComponent* owner);

    vcl::TBevel* Bevel1;
    vcl::TBevel* Bevel2;
    vcl::TBevel* Bevel3;
    vcl::TBevel* Bevel4;
    vcl::TBevel* Bevel5;
    vcl::TBevel* Bevel6;
    vcl::TBevel* Bevel7;
    vcl::TLabel* Label1;
    vcl::TLabel* Label2;
    vcl::TLabel* Label3;
    vcl::TImage* Image1;  // the pattern
    vcl::TImage* image2;  // the output
    vcl::TImage* Image3;  // the depth map's preview
    vcl::TButton* Button1;
    vcl::TGauge* Gauge1;
    vcl::TMainMenu* MainMenu1;
    vcl::TMenuItem* Soubor1;
    vcl::TMenuItem* OtevtBMP1;
    vcl::TMenuItem* Otevtvzor1;
    vcl::TMenuItem* UloitBMP1;
    vcl::TMenuItem* Konec1;
    vcl::TMenuItem* Info1;
    vcl::TOpenDialog* OpenDialog1;
    vcl::TSaveDialog* SaveDialog1;

    void start(vcl::TObject* Sender);
    void OtevtBMP1Click(vcl::TObject* Sender);
    void Otevtvzor1Click(vcl::TObject* Sender);
    void UloitBMP1Click(vcl::TObject* Sender);
    void Konec1Click(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);
    void Info1Click(vcl::TObject* Sender);

    // Takes file_name as the depth map, as "Otevřít BMP" does once its
    // dialog is confirmed: bmp_name, Label2, the preview, then Convert
    // enabled. An error ends it at the step that failed.
    void open_depth_map(const std::string& file_name);

    // What the conversion needs of the window.
    stereo::Tile pattern_tile() override;
    stereo::Raster output_picture() override;
    void set_output_visible(bool visible) override;
    void set_progress(int percent) override;

private:
    void bind_controls();
};

// The program's main window while it exists.
extern TForm1* Form1;

} // namespace ui
