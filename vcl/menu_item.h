// TMenuItem: an entry of a menu. An item holding other items opens them as
// a drop-down; an item without any acts directly through OnClick. An '&' in
// a caption marks an accelerator key; the program's captions have none.
#pragma once

#include "vcl/component.h"
#include "vcl/events.h"

#include <memory>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vcl {

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    std::string ClassName() const override { return "TMenuItem"; }
    // Caption and OnClick.
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;
    // Takes TMenuItem children, in order.
    void InsertChild(TComponent& child) override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // What choosing the item does.
    void Click();

    // Shows the item on a menu bar or in a drop-down menu.
    void AddTo(QMenuBar& bar);
    void AddTo(QMenu& menu);
    QAction* action() const { return action_.get(); }
    QMenu* submenu() const { return submenu_.get(); }

private:
    std::unique_ptr<QAction> action_;
    std::unique_ptr<QMenu> submenu_;  // made when the first child arrives
    TNotifyEvent on_click_;
};

} // namespace vcl
