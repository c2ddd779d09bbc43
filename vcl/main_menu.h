// TMainMenu: a form's menu bar. Its items are listed inside it; the form
// names it in its Menu setting.
#pragma once

#include "vcl/component.h"

#include <QMenuBar>
#include <QPointer>

#include <string>


namespace vcl {

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;

    std::string ClassName() const override { return "TMainMenu"; }
    // Takes TMenuItem children, in order.
    void InsertChild(TComponent& child) override;

    // The bar, for the form to place; it goes with the menu.
    QMenuBar* menu_bar() const { return bar_; }

private:
    QPointer<QMenuBar> bar_;
};

} // namespace vcl
