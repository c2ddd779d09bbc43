/*
 * Builds a form from its parsed description in two passes. The first walks the tree depth first,
 * creating, naming, inserting and setting up each component before its children; the second calls
 * Loaded, when all of them exist. An error throws and leaves the form partly built.
 */
#include "vcl/form_loader.h"

#include "vcl/component_kinds.h"
#include "vcl/form_description.h"
#include "vcl/form_error.h"
#include "vcl/forms.h"

#include <vector>

namespace vcl {

namespace {

void apply_settings(TComponent& component, const FormObject& object, const HandlerTable& handlers)
{
    for (const FormProperty& setting : object.properties)
        component.SetProperty(setting, handlers);
}

void load_children(TForm& form, TComponent& container, const FormObject& object, const HandlerTable& handlers,
                   std::vector<TComponent*>& loaded)
{
    for (const FormObject& child : object.children) {
        // The form owns the components at all depths, so names must be unique across the whole
        // form. Its own name is compared apart, as FindComponent searches just what it owns.
        if (child.name == form.Name() || form.FindComponent(child.name) != nullptr)
            throw EFormError(at_form_line(child.line, "the name " + child.name + " is used twice"));
        TComponent* component = create_component(child.kind, form);
        if (component == nullptr)
            throw EFormError(at_form_line(child.line, "unknown kind " + child.kind + " of " + child.name));
        component->SetName(child.name);
        container.InsertChild(*component);
        apply_settings(*component, child, handlers);
        load_children(form, *component, child, handlers, loaded);
        // Added after its children, so Loaded runs for a panel's button, then the panel, and last
        // the form.
        loaded.push_back(component);
    }
}

} // namespace

void load_form(TForm& form, const FormObject& description, const HandlerTable& handlers)
{
    if (description.kind != form.ClassName())
        throw EFormError(at_form_line(description.line, "the description is of a " + description.kind + ", not of a " +
                                                       form.ClassName()));
    form.SetName(description.name);
    apply_settings(form, description, handlers);
    std::vector<TComponent*> loaded;
    load_children(form, form, description, handlers, loaded);
    for (TComponent* component : loaded)
        component->Loaded();
    form.Loaded();
}

} // namespace vcl
