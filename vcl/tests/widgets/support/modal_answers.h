// Answers the modal windows a test's action opens (file dialogs, message
// boxes, modal forms) from answers given beforehand: each kind in the order
// its answers were given. A modal window that comes with no answer left for
// its kind is closed and recorded as unexpected, so that a test fails
// instead of waiting forever.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// What an error box showed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QSize size;                   // as shown
    bool button_icons = false;    // whether any of its buttons shows an icon
    QStringList button_texts;
};

class ModalAnswers : public QObject {
public:
    ModalAnswers();

    // The next file dialog: the name typed in and confirmed.
    void choose_file(const std::string& path);
    // The next file dialog: confirmed with the name it offers.
    void confirm_file_dialog();
    // The next file dialog: cancelled, after running while_shown, if given,
    // on the dialog as it came.
    void cancel_file_dialog(std::function<void(QFileDialog&)> while_shown = {});
    // The next message box: recorded and answered with its OK button, after
    // running while_shown, if given, as long as the box is up.
    void acknowledge_box(std::function<void()> while_shown = {});
    // The next message box: recorded and answered with the given button, or
    // closed from its title bar when that is NoButton, after running
    // while_shown, if given, as long as the box is up.
    void answer_box(QMessageBox::StandardButton button, std::function<void(QMessageBox&)> while_shown = {});
    // The next modal window that is neither a file dialog nor a message
    // box (a modal form): handed to the action.
    void answer_with(std::function<void(QWidget&)> action);

    const std::vector<SeenBox>& boxes() const { return boxes_; }
    // What the file dialogs showed when they came: their name filters and
    // the name they offered.
    const std::vector<QStringList>& dialog_filters() const { return dialog_filters_; }
    const std::vector<QString>& offered_names() const { return offered_names_; }
    int unanswered_answers() const;
    // Descriptions of modal windows that came with no answer left for them.
    const std::vector<QString>& unexpected() const { return unexpected_; }

private:
    void look();
    QMessageBox& record_box(QWidget& modal);
    void dismiss_unexpected(QWidget& modal);

    QTimer timer_;
    using Answer = std::function<void(QWidget&)>;
    std::deque<Answer>& answers_for(const QWidget& modal);

    std::deque<Answer> dialog_answers_;
    std::deque<Answer> box_answers_;
    std::deque<Answer> other_answers_;
    QPointer<QWidget> answered_;  // the window answered last, maybe still closing
    std::vector<SeenBox> boxes_;
    std::vector<QStringList> dialog_filters_;
    std::vector<QString> offered_names_;
    std::vector<QString> unexpected_;
};

} // namespace testing_support
