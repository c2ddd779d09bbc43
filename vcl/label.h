// TLabel: a line of text. An '&' underlines the character after it and
// "&&" shows one '&'. With AutoSize (the default) the label takes the size
// of its text, its top-left corner staying where it is; without text it
// keeps its designed size.
#pragma once

#include "vcl/control.h"

#include <QString>

#include <string>

class QLabel;

namespace vcl {

// The caption as rich text for a QLabel, special characters escaped.
QString caption_to_rich_text(const std::string& caption);

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

    std::string ClassName() const override { return "TLabel"; }
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;
    void Loaded() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool AutoSize() const { return auto_size_; }
    void SetAutoSize(bool auto_size);

private:
    void show_caption();
    void fit_to_text();

    QLabel* label_;  // the control's widget
    std::string caption_;
    bool auto_size_ = true;
    bool text_given_ = false;  // the caption's text is in the widget
};

} // namespace vcl
