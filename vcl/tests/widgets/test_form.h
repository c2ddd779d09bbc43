// A window for the tests of the widget layer, built from whatever form
// description a test writes, with three handlers to bind: Clicked, Created
// and Closing (which closes the window).
#pragma once

#include "vcl/forms.h"
#include "vcl/handler_table.h"

#include <string>
#include <string_view>

class TTestForm : public vcl::TForm {
public:
    explicit TTestForm(std::string_view description) : vcl::TForm(nullptr, "TTestForm")
    {
        vcl::HandlerTable handlers;
        handlers.add("Clicked", Handler(&TTestForm::Clicked));
        handlers.add("Created", Handler(&TTestForm::Created));
        handlers.add("Closing", Handler(&TTestForm::Closing));
        LoadDescription(description, handlers);
    }

    void Clicked(vcl::TObject* sender)
    {
        ++clicks;
        last_sender = sender;
    }
    void Created(vcl::TObject*) { ++created; }
    void Closing(vcl::TObject*)
    {
        result_when_closing = ModalResult();
        Close();
    }

    using vcl::TForm::Bind;
    using vcl::TForm::DoCreate;

    int clicks = 0;
    int created = 0;
    int result_when_closing = -1;
    vcl::TObject* last_sender = nullptr;
};

// A description of a TTestForm holding the given objects.
inline std::string test_form_text(const std::string& inside)
{
    return "object TestForm: TTestForm\n" + inside + "end\n";
}
