#include "vcl/file_dialog.h"

#include "vcl/form_description.h"
#include "vcl/form_error.h"
#include "vcl/forms.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace vcl {

namespace {

// The folder of an absolute name, or the nearest one above it that is there.
QString nearest_existing_folder(const QString& name)
{
    QFileInfo folder(QFileInfo(name).absolutePath());
    while (!folder.isDir() && !folder.isRoot())
        folder = QFileInfo(folder.absolutePath());
    return folder.absoluteFilePath();
}

// Offers the name last confirmed. Qt's dialog offers a name relative to the
// folder it shows, and a name whose own folder is gone would be made
// relative to whatever folder that is (the last one visited, or the working
// folder), so that confirming it gives another file; the dialog therefore
// starts in the nearest folder of the name that is there.
void offer_name(QFileDialog& dialog, const std::string& file_name)
{
    const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(file_name))).absoluteFilePath();
    dialog.setDirectory(nearest_existing_folder(name));
    dialog.selectFile(name);
}

// Widens the dialog, within its screen, until its list shows every column
// whole.
void widen_for_columns(QFileDialog& dialog, const QTreeView& list)
{
    const int missing = list.header()->length() - list.viewport()->width();
    if (missing <= 0)
        return;
    int width = dialog.width() + missing;
    if (const QScreen* screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width());
    dialog.resize(width, dialog.height());
}

// Qt's dialog opens at a size and with columns made for short names and
// small files, and cuts sizes, types and dates. Once the folder's entries
// are in, the size, type and date columns take their contents' width and
// the dialog grows to show them.
void fit_columns(QFileDialog& dialog)
{
    auto* list = dialog.findChild<QTreeView*>("treeView");
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (list == nullptr || model == nullptr)
        return;
    list->header()->setStretchLastSection(false);
    const auto fit = [&dialog, list] {
        for (int column = 1; column < list->header()->count(); ++column)
            list->resizeColumnToContents(column);
        widen_for_columns(dialog, *list);
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fit);
    fit();
}

} // namespace

QString name_filter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    if (parts.size() != 2 || parts[1].isEmpty())
        throw EFormError("a file filter is one description and its pattern: " + filter);
    return parts[0] + " (" + parts[1] + ")";
}

TFileDialog::TFileDialog(TComponent* owner, Purpose purpose) : TComponent(owner), purpose_(purpose)
{
}

void TFileDialog::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    if (setting.name() == "Filter") {
        name_filter(setting.text());  // fails now rather than when shown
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
    dialog.setNameFilter(name_filter(filter_));
    if (!file_name_.empty())
        offer_name(dialog, file_name_);
    fit_columns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The name goes on as the file system's bytes.
    file_name_ = QFile::encodeName(QDir::toNativeSeparators(dialog.selectedFiles().constFirst())).toStdString();
    return true;
}

} // namespace vcl
