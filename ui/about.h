// The info window: contact lines in an editable memo and an OK button,
// shown modally by the main window's "Info" command.
#pragma once

#include "vcl/forms.h"

namespace vcl {
class TButton;
class TMemo;
class TPanel;
} // namespace vcl

namespace ui {

class TAboutBox : public vcl::TForm {
public:
    explicit TAboutBox(vcl::TComponent* owner);

    vcl::TPanel* Panel1;
    vcl::TMemo* Memo1;
    vcl::TButton* OKButton;

    void OKButtonClick(vcl::TObject* Sender);
};

} // namespace ui
