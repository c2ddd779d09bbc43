/*
 * Turns the kind name written in a form description into a new component, by way of a table that
 * maps names to factory functions.
 */
#include "vcl/component_kinds.h"

#include "vcl/bevel.h"
#include "vcl/button.h"
#include "vcl/gauge.h"
#include "vcl/image.h"
#include "vcl/label.h"
#include "vcl/main_menu.h"
#include "vcl/memo.h"
#include "vcl/menu_item.h"
#include "vcl/open_dialog.h"
#include "vcl/panel.h"
#include "vcl/save_dialog.h"

#include <map>

namespace vcl {

namespace {

// One instance per kind gives the table plain function pointers of a single type; a kind needs a
// constructor that accepts a TComponent pointer.
template <class Kind>
TComponent* make(TComponent& owner)
{
    return new Kind(&owner);  // the owner destroys it
}

using Maker = TComponent* (*)(TComponent&);

const std::map<std::string, Maker, std::less<>>& makers()
{
    static const std::map<std::string, Maker, std::less<>> kinds = {
        {"TBevel", make<TBevel>},         {"TButton", make<TButton>},
        {"TGauge", make<TGauge>},         {"TImage", make<TImage>},
        {"TLabel", make<TLabel>},         {"TMainMenu", make<TMainMenu>},
        {"TMemo", make<TMemo>},           {"TMenuItem", make<TMenuItem>},
        {"TOpenDialog", make<TOpenDialog>}, {"TPanel", make<TPanel>},
        {"TSaveDialog", make<TSaveDialog>},
    };
    return kinds;
}

} // namespace

// The match is exact and case-sensitive: "TButton" calls make<TButton>, while "tbutton" finds
// nothing and gives null.
TComponent* create_component(const std::string& kind, TComponent& owner)
{
    const auto found = makers().find(kind);
    return found != makers().end() ? found->second(owner) : nullptr;
}

} // namespace vcl
