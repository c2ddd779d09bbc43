// The event handlers a window offers its form description, by name.
#pragma once

#include "vcl/events.h"

#include <map>
#include <string>

namespace vcl {

class FormProperty;

class HandlerTable {
public:
    void add(std::string name, TNotifyEvent handler);
    // The handler the setting names (OnClick = Button1Click); throws
    // EFormError when the window has none of that name.
    const TNotifyEvent& find(const FormProperty& setting) const;

private:
    std::map<std::string, TNotifyEvent, std::less<>> handlers_;
};

} // namespace vcl
