// The least a Qt 6 program does to show a window with a word in it (a
// window with text loads the fonts, as every real one does): the yardstick
// of the classic window's start (window_start_bench.sh runs both).
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel window("Kovrel");
    window.setWindowTitle("Kovrel");
    window.show();
    return QApplication::exec();
}
