// Builds a form's components from its read description.
#pragma once

namespace vcl {

struct FormObject;
class HandlerTable;
class TForm;

// Applies the top object's settings to the form, creates every object
// listed inside it (owned by the form, placed in their container, settings
// applied in order) and then lets each settle its references. Throws
// EFormError when the top object's kind is not the form's own, on a kind,
// setting or handler it does not know and on a name used twice.
void load_form(TForm& form, const FormObject& description, const HandlerTable& handlers);

} // namespace vcl
