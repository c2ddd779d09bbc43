#include "vcl/file_dialog.h"

#include "vcl/form_description.h"
#include "vcl/form_error.h"
#include "vcl/forms.h"

#include <QDir>
#include <QFileDialog>

namespace vcl {

QStringList name_filters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    if (parts.size() % 2 != 0)
        throw EFormError("file filter without a pattern: " + filter);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters.append(parts[i] + " (" + patterns + ")");
    }
    return filters;
}

TFileDialog::TFileDialog(TComponent* owner, Purpose purpose) : TComponent(owner), purpose_(purpose)
{
}

void TFileDialog::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    if (setting.name() == "Filter") {
        name_filters(setting.text());  // fails now rather than when shown
        filter_ = setting.text();
    } else if (setting.name() == "FileName") {
        file_name_ = setting.text();
    } else {
        TComponent::SetProperty(setting, handlers);
    }
}

bool TFileDialog::Execute()
{
    auto* form = dynamic_cast<TForm*>(Owner());
    QFileDialog dialog(form != nullptr ? form->window() : nullptr);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                      QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(purpose_ == Purpose::save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(name_filters(filter_));
    if (!file_name_.empty())
        dialog.selectFile(QString::fromStdString(file_name_));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    file_name_ = QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toStdString();
    return true;
}

} // namespace vcl
