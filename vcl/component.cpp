/*
 * Keeps the ownership tree: a component joins its owner's list when constructed and leaves it when
 * destroyed, taking the components it owns with it.
 */
#include "vcl/component.h"

#include "vcl/form_description.h"
#include "vcl/form_error.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_ != nullptr)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    // Runs while the list the owned components must leave still exists. The derived parts are
    // already gone here, so ComponentRemoved reaches this class's empty version, unless a derived
    // destructor has called DestroyComponents earlier.
    DestroyComponents();
    if (owner_ != nullptr) {
        owner_->ComponentRemoved(*this);
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents()
{
    while (!components_.empty())
        delete components_.back();  // its destructor takes it off the list
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    for (TComponent* component : components_) {
        if (component->Name() == name)
            return component;
    }
    return nullptr;
}

void TComponent::SetProperty(const FormProperty& setting, const HandlerTable&)
{
    setting.unknown(ClassName());
}

void TComponent::InsertChild(TComponent& child)
{
    throw EFormError(ClassName() + " " + name_ + " cannot hold " + child.ClassName() + " " + child.Name());
}

} // namespace vcl
