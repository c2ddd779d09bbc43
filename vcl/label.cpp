#include "vcl/label.h"

#include "vcl/form_description.h"

#include <QLabel>

namespace vcl {

QString caption_to_rich_text(const std::string& caption)
{
    const QString text = QString::fromStdString(caption);
    QString rich;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString piece(text[i]);
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            piece = text[i];
            if (text[i] != u'&')
                piece = "<u>" + piece.toHtmlEscaped() + "</u>";
            else
                piece = piece.toHtmlEscaped();
        } else if (text[i] == u'&') {
            continue;  // a lone '&' at the end marks nothing and shows nothing
        } else {
            piece = piece.toHtmlEscaped();
        }
        rich += piece;
    }
    // Runs of spaces stay as they are written.
    return "<span style=\"white-space:pre\">" + rich + "</span>";
}

TLabel::TLabel(TComponent* owner)
    : TControl(owner, new QLabel), label_(static_cast<QLabel*>(widget()))
{
    label_->setTextFormat(Qt::RichText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text comes with the caption, or once loaded when the form gives
    // none: each text set lays out a whole rich-text document, and each
    // change of font or parent lays it out again.
}

void TLabel::Loaded()
{
    if (!text_given_)
        show_caption();
    fit_to_text();
}

void TLabel::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    if (setting.name() == "Caption")
        SetCaption(setting.text());
    else if (setting.name() == "AutoSize")
        SetAutoSize(setting.boolean());
    else
        TControl::SetProperty(setting, handlers);
}

void TLabel::SetCaption(const std::string& caption)
{
    caption_ = caption;
    show_caption();
    fit_to_text();
}

void TLabel::SetAutoSize(bool auto_size)
{
    auto_size_ = auto_size;
    fit_to_text();
}

void TLabel::show_caption()
{
    label_->setText(caption_to_rich_text(caption_));
    text_given_ = true;
}

void TLabel::fit_to_text()
{
    if (auto_size_ && !caption_.empty())
        label_->resize(label_->sizeHint());
}

} // namespace vcl
