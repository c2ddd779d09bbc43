/*
 * Puts Qt's plain-text editor behind the control's settings. SetProperty turns each form setting
 * into a call on the editor and passes names it does not know to TControl. The editor alone holds
 * the text, so Lines gives what was typed as well as what SetLines put there.
 */
#include "vcl/memo.h"

#include "vcl/form_description.h"
#include "vcl/system_colors.h"

#include <QPlainTextEdit>

namespace vcl {

namespace {

// The text's distance from the border, as a memo keeps it.
constexpr int text_margin = 1;

} // namespace

TMemo::TMemo(TComponent* owner) : TControl(owner, new QPlainTextEdit), editor_(static_cast<QPlainTextEdit*>(widget()))
{
    editor_->setTabChangesFocus(true);
    editor_->document()->setDocumentMargin(text_margin);
}

void TMemo::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    const std::string& name = setting.name();
    if (name == "Lines.Strings") {
        SetLines(setting.strings());
    } else if (name == "Color") {
        // A changed copy of the palette is set back, so the other colour roles stay as they were.
        QPalette palette = editor_->palette();
        palette.setColor(QPalette::Base, named_color(setting));
        editor_->setPalette(palette);
    } else if (name == "BorderStyle") {
        const bool single = setting.one_of({"bsNone", "bsSingle"}) == "bsSingle";
        editor_->setFrameStyle(single ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    } else if (name == "WordWrap") {
        editor_->setLineWrapMode(setting.boolean() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    } else if (name == "ScrollBars") {
        // Called only for its check; the result is not needed.
        setting.one_of({"ssNone"});  // the one choice the program makes
        editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else if (name == "ReadOnly") {
        editor_->setReadOnly(setting.boolean());
    } else {
        TControl::SetProperty(setting, handlers);
    }
}

std::vector<std::string> TMemo::Lines() const
{
    std::vector<std::string> lines;
    // Empty parts are kept: "a\n" gives "a" and "", and an empty text gives one empty line, not
    // none.
    for (const QString& line : editor_->toPlainText().split(u'\n'))
        lines.push_back(line.toStdString());
    return lines;
}

void TMemo::SetLines(const std::vector<std::string>& lines)
{
    QStringList text;
    for (const std::string& line : lines)
        text.append(QString::fromStdString(line));
    // An entry that itself holds a line break reads back as two lines.
    editor_->setPlainText(text.join(u'\n'));
}

} // namespace vcl
