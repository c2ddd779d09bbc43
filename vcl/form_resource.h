// Form descriptions compiled into the program as Qt resources.
#pragma once

#include <string>

namespace vcl {

// The text of the resource at path (":/ui/main_form.kfm"); throws EFormError
// when the program holds no such resource.
std::string read_form_resource(const std::string& path);

} // namespace vcl
