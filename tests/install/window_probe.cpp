// A Qt generic plugin that the installed program loads when its environment
// asks for it (QT_PLUGIN_PATH, QT_QPA_GENERIC_PLUGINS=kovrelwindowprobe).
// It watches the program's windows from inside, without the program knowing:
// every error box is noted and answered, and once the main window has been
// up for a moment the probe writes what it shows to KOVREL_PROBE_REPORT
// (one line per window, label and button) and a picture of it beside it
// (.png appended), then closes it, which ends the program.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int look_every_ms = 50;
constexpr int settled_looks = 6;  // the main window up this many looks in a row
constexpr int give_up_looks = 600;
constexpr const char* main_window_title = "Kovrel";

// A label's text as it reads on the screen, whatever its markup.
QString shown_text(const QLabel& label)
{
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich ? QTextDocumentFragment::fromHtml(label.text()).toPlainText() : label.text();
}

class WindowProbe : public QObject {
public:
    WindowProbe() : report_path_(qEnvironmentVariable("KOVREL_PROBE_REPORT"))
    {
        connect(&timer_, &QTimer::timeout, this, &WindowProbe::look);
        timer_.start(look_every_ms);
    }

private:
    void look()
    {
        if (++looks_ > give_up_looks) {
            lines_ += "gave up\n";
            finish(nullptr);
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
                lines_ += "box\t" + box->windowTitle().toUtf8() + "\t" + box->text().toUtf8() + "\n";
                box->accept();
                settled_ = 0;
                return;
            }
        }
        QWidget* main_window = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == main_window_title && QApplication::activeModalWidget() == nullptr)
                main_window = window;
        }
        settled_ = main_window != nullptr ? settled_ + 1 : 0;
        if (settled_ >= settled_looks)
            finish(main_window);
    }

    void finish(QWidget* main_window)
    {
        timer_.stop();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                lines_ += "window\t" + window->windowTitle().toUtf8() + "\n";
        }
        if (main_window != nullptr) {
            for (const QLabel* label : main_window->findChildren<QLabel*>())
                lines_ += "label\t" + shown_text(*label).toUtf8() + "\n";
            for (const QAbstractButton* button : main_window->findChildren<QAbstractButton*>())
                lines_ += QByteArray("button\t") + button->text().toUtf8() + (button->isEnabled() ? "\tenabled\n" : "\tdisabled\n");
            main_window->grab().save(report_path_ + ".png");
        }
        QFile report(report_path_);
        if (report.open(QIODevice::WriteOnly))
            report.write(lines_);
        report.close();
        if (main_window != nullptr)
            main_window->close();
        else
            QCoreApplication::exit(3);
    }

    QString report_path_;
    QTimer timer_;
    QByteArray lines_;
    int looks_ = 0;
    int settled_ = 0;
};

} // namespace

class WindowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "window_probe.json")

public:
    QObject* create(const QString&, const QString&) override { return new WindowProbe; }
};

#include "window_probe.moc"
