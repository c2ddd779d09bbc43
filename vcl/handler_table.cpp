/*
 * Keeps the handlers under their names and gives back the one a setting asks for, so an unknown
 * name stops with the form's line number.
 */
#include "vcl/handler_table.h"

#include "vcl/form_description.h"
#include "vcl/form_error.h"

namespace vcl {

void HandlerTable::add(std::string name, TNotifyEvent handler)
{
    // A name added twice keeps the later handler.
    handlers_.insert_or_assign(std::move(name), std::move(handler));
}

const TNotifyEvent& HandlerTable::find(const FormProperty& setting) const
{
    const std::string& name = setting.identifier();
    const auto found = handlers_.find(name);
    if (found == handlers_.end())
        throw EFormError(at_form_line(setting.line(), "unknown handler " + name + " for " + setting.name()));
    return found->second;
}

} // namespace vcl
