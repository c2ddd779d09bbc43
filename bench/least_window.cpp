// The least a Qt 6 program does to show a window with a word in it: the
// yardstick of the classic window's start (window_start_bench.sh runs
// both). The word is measured before the window is shown, loading the
// fonts as every window with text does, and the window has the classic
// window's designed size (ui/main_form.kfm), so that both ask the X server
// for as many pixels.
#include <QApplication>
#include <QLabel>

namespace {

constexpr QSize classic_window_size(603, 411);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel window("Kovrel");
    window.setWindowTitle("Kovrel");
    window.resize(window.sizeHint().expandedTo(classic_window_size));
    window.show();
    return QApplication::exec();
}
