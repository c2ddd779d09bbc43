// TMemo: a box of editable lines. Enter starts a new line; Tab leaves the
// box for the next control, as it takes no tabs.
#pragma once

#include "vcl/control.h"

#include <string>
#include <vector>

class QPlainTextEdit;

namespace vcl {

class TMemo : public TControl {
public:
    explicit TMemo(TComponent* owner);

    std::string ClassName() const override { return "TMemo"; }
    // Lines.Strings, Color, BorderStyle (bsNone, bsSingle), WordWrap,
    // ScrollBars (ssNone) and ReadOnly besides the settings of every
    // control.
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;

    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);

    QPlainTextEdit& editor() const { return *editor_; }

private:
    QPlainTextEdit* editor_;  // the control's widget
};

} // namespace vcl
