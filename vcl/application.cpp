#include "vcl/application.h"

#include "vcl/application_style.h"
#include "vcl/exceptions.h"
#include "vcl/forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTranslator>

namespace vcl {

TApplication* Application = nullptr;

std::string title_from_program_file(const std::string& path)
{
    const QString file_name = QFileInfo(QString::fromStdString(path)).fileName();
    const QString stem = file_name.left(file_name.indexOf(u'.'));  // the whole name when there is no full stop
    if (stem.isEmpty())
        return {};
    return (stem.left(1) + stem.mid(1).toLower()).toStdString();
}

namespace {

// The narrowest error box: window managers write titles in a larger font
// than Qt can know of, beside buttons of their own.
constexpr int least_error_box_width = 240;

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr), qt_(std::make_unique<QApplication>(argc, argv)), qt_texts_(std::make_unique<QTranslator>())
{
    title_ = title_from_program_file(QCoreApplication::applicationFilePath().toStdString());
    QApplication::setStyle(new ApplicationStyle);
    // The program speaks Czech whatever the user's locale, and so do the
    // dialogs and buttons Qt makes for it; without the translation they
    // stay in Qt's English.
    if (qt_texts_->load("qtbase_cs", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt_texts_.get());
    Application = this;
}

TApplication::~TApplication()
{
    DestroyComponents();  // the forms need Qt to go
    Application = nullptr;
}

void TApplication::Initialize()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::set_main_form(TForm* form)
{
    if (main_form_ == nullptr)
        main_form_ = form;
}

void TApplication::ComponentRemoved(TComponent& component)
{
    if (&component == main_form_)
        main_form_ = nullptr;
}

int TApplication::Run()
{
    if (main_form_ == nullptr)
        return 0;
    main_form_->Show();
    return QApplication::exec();
}

void show_error_box(const std::string& title, const std::exception& error)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    // Texts name files by their bytes; shown, they are text.
                    QFile::decodeName(QByteArray::fromStdString(format_error_message(error.what()))), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);  // a path may hold anything
    box.button(QMessageBox::Ok)->setIcon({});
    // The box sets its own fixed size when shown, from what its layout
    // needs, so the least width goes into the layout, across its columns.
    if (auto* layout = qobject_cast<QGridLayout*>(box.layout())) {
        layout->addItem(new QSpacerItem(least_error_box_width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                        layout->rowCount(), 0, 1, layout->columnCount());
    }
    box.exec();
}

void TApplication::ShowException(const std::exception& error) const
{
    show_error_box(title_, error);
}

} // namespace vcl
