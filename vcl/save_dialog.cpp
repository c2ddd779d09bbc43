#include "vcl/save_dialog.h"

#include "vcl/forms.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <filesystem>
#include <system_error>

namespace vcl {

bool TSaveDialog::may_write(const std::string& file_name) const
{
    // Whatever is there counts, a link that leads nowhere included.
    std::error_code unknown;
    const auto status = std::filesystem::symlink_status(std::filesystem::path(file_name), unknown);
    if (unknown || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return true;

    // The question Qt's save dialog asks itself, in its words and under its
    // title, so that the translation Qt brings gives it in Czech.
    auto* form = dynamic_cast<TForm*>(Owner());
    const QString shown_name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(file_name))).fileName();
    QMessageBox question(QMessageBox::Warning, QCoreApplication::translate("QFileDialog", "Save As"),
                         QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                             .arg(shown_name),
                         QMessageBox::Yes | QMessageBox::No, form != nullptr ? form->window() : nullptr);
    question.setTextFormat(Qt::PlainText);  // a name may hold anything
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    for (QAbstractButton* button : question.buttons())
        button->setIcon({});  // as the error box's: the words alone
    return question.exec() == QMessageBox::Yes;
}

} // namespace vcl
