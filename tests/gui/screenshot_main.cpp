// Makes the README's screenshot: the main window filling the screen, after
// the sample depth map was opened through the dialog and converted; with
// "info" after the file name, the info window is open over it as well; with
// "question", the question a save over the sample depth map asks. Run in a
// folder with vzor.bmp and torus.bmp on a real X server; screenshot.sh
// beside this file runs it in a user's pictures folder.
#include "modal_answers.h"

#include "ui/main_form.h"
#include "vcl/application.h"
#include "vcl/button.h"
#include "vcl/menu_item.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    vcl::TApplication application(argc, argv);
    application.Initialize();
    const QStringList arguments = QCoreApplication::arguments();
    const QString over = arguments.size() == 3 ? arguments[2] : QString();
    if (arguments.size() > 3 || arguments.size() < 2 || !(over.isEmpty() || over == "info" || over == "question")) {
        std::fprintf(stderr,
                     "usage: kovrel-screenshot OUTPUT.png [info|question] (in the folder of vzor.bmp and torus.bmp)\n");
        return 2;
    }
    application.CreateForm(ui::Form1);
    QWidget* window = ui::Form1->window();
    // Shown maximized as the program shows it; without a window manager
    // nothing maximizes, so the window then takes the screen itself. Taken
    // out of its maximized state, it first goes to its designed place, so
    // it is sized twice.
    ui::Form1->Show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    for (int i = 0; i < 2; ++i) {
        window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        QTest::qWait(200);
    }

    testing_support::ModalAnswers answers;
    answers.choose_file(QDir::current().filePath("torus.bmp").toStdString());
    ui::Form1->OtevtBMP1->action()->trigger();
    static_cast<QPushButton*>(ui::Form1->Button1->widget())->click();
    QTest::qWait(500);  // the repaint after the run

    bool saved = false;
    const auto take = [&] { saved = QGuiApplication::primaryScreen()->grabWindow(0).save(arguments[1]); };
    if (over == "info") {
        answers.answer_with([&](QWidget& info) {
            QTest::qWait(500);
            take();
            info.close();
        });
        ui::Form1->Info1->action()->trigger();
    } else if (over == "question") {
        // Saving as "torus", which would replace the depth map; answered No.
        answers.choose_file(QDir::current().filePath("torus").toStdString());
        answers.answer_box(QMessageBox::No, [&](QMessageBox&) {
            QTest::qWait(500);
            take();
        });
        ui::Form1->UloitBMP1->action()->trigger();
    } else {
        take();
    }
    for (const QString& unexpected : answers.unexpected())
        std::fprintf(stderr, "unexpected: %s\n", qPrintable(unexpected));
    if (!saved)
        std::fprintf(stderr, "the screenshot was not saved\n");
    return answers.unexpected().empty() && saved ? 0 : 1;
}
