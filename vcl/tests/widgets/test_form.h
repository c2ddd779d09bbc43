// A window for the tests of the widget layer, built from whatever form
// description a test writes, with two handlers to bind: Clicked and Created.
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
        LoadDescription(description, handlers);
    }

    void Clicked(vcl::TObject* sender)
    {
        ++clicks;
        last_sender = sender;
    }
    void Created(vcl::TObject*) { ++created; }

    using vcl::TForm::Bind;
    using vcl::TForm::DoCreate;

    int clicks = 0;
    int created = 0;
    vcl::TObject* last_sender = nullptr;
};

// A description of a TTestForm holding the given objects.
inline std::string test_form_text(const std::string& inside)
{
    return "object TestForm: TTestForm\n" + inside + "end\n";
}
