// Components: named objects owned by another component, which destroys them
// with itself. Forms own their controls; the application owns its forms.
#pragma once

#include "vcl/object.h"

#include <string>
#include <vector>

namespace vcl {

class FormProperty;
class HandlerTable;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    // Destroys the owned components, the last one first, and leaves the owner.
    ~TComponent() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
    TComponent* FindComponent(const std::string& name) const;

    // The kind's name, as form descriptions write it (TButton, TForm1...).
    virtual std::string ClassName() const = 0;

    // Applies one setting of a form description; a kind passes on to its
    // base what it does not know itself, and here an unknown setting fails.
    virtual void SetProperty(const FormProperty& setting, const HandlerTable& handlers);
    // Takes a component listed inside this one in the description. Only
    // containers take any: the form and the panel take controls, the menus
    // take items.
    virtual void InsertChild(TComponent& child);
    // Runs once the whole description is read, to settle references between
    // components.
    virtual void Loaded() {}

protected:
    void DestroyComponents();
    // Told when an owned component leaves, before it is gone.
    virtual void ComponentRemoved(TComponent&) {}

private:
    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
};

} // namespace vcl
