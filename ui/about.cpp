/*
 * Builds the info window from its form resource, ties the named controls to the fields, and closes
 * the window when OK is clicked.
 */
#include "ui/about.h"

#include "vcl/button.h"
#include "vcl/form_resource.h"
#include "vcl/handler_table.h"
#include "vcl/memo.h"
#include "vcl/panel.h"

namespace ui {

TAboutBox::TAboutBox(vcl::TComponent* owner) : vcl::TForm(owner, "TAboutBox")
{
    vcl::HandlerTable handlers;
    // Added before LoadDescription, which receives the table together with the description.
    handlers.add("OKButtonClick", Handler(&TAboutBox::OKButtonClick));
    LoadDescription(vcl::read_form_resource(":/ui/about.kfm"), handlers);
    Panel1 = Bind<vcl::TPanel>("Panel1");
    Memo1 = Bind<vcl::TMemo>("Memo1");
    OKButton = Bind<vcl::TButton>("OKButton");
    DoCreate();
}

void TAboutBox::OKButtonClick(vcl::TObject*)
{
    Close();
}

} // namespace ui
