// The kinds of component a form description may list.
#pragma once

#include <string>

namespace vcl {

class TComponent;

// A new component of the named kind (TButton, TImage...), owned by owner;
// null for a kind the class library does not have.
TComponent* create_component(const std::string& kind, TComponent& owner);

} // namespace vcl
