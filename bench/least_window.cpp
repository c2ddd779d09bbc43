// The least a Qt 6 program does to show a window: the yardstick of the
// classic window's start (window_start_bench.sh runs both).
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Kovrel");
    window.show();
    return QApplication::exec();
}
