/*
 * Polls for modal windows from a timer and plays back answers queued beforehand. The public
 * methods push closures onto one of three queues; look() finds the active modal window, takes the
 * front answer of the queue for its type and runs it on the window. A window with no answer, or
 * whose answer throws, is described in unexpected_ and dismissed. Answers have to be queued before
 * the action that opens the window, since a modal call blocks until the window closes.
 */
#include "modal_answers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>

namespace testing_support {

namespace {

constexpr int look_interval_ms = 5;

QFileDialog& as_file_dialog(QWidget& modal)
{
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    if (dialog == nullptr)
        throw std::logic_error("a file dialog was expected, not " + std::string(modal.metaObject()->className()));
    return *dialog;
}

} // namespace

ModalAnswers::ModalAnswers()
{
    // A modal window's exec() runs its own event loop, in which this timer keeps firing, so look()
    // gets its turn while the test's call is still blocked.
    connect(&timer_, &QTimer::timeout, this, [this] { look(); });
    timer_.start(look_interval_ms);
}

void ModalAnswers::choose_file(const std::string& path)
{
    dialog_answers_.push_back([this, path](QWidget& modal) {
        QFileDialog& dialog = as_file_dialog(modal);
        dialog_filters_.push_back(dialog.nameFilters());
        // Looked up by the object names inside Qt's own widget dialog, so a platform's native
        // dialog will not do. The offered name is read before it is replaced below.
        offered_names_.push_back(dialog.findChild<QLineEdit*>("fileNameEdit")->text());
        // Typed into the name field, as a user does, which drops the file
        // the dialog offered from the list's selection. (selectFile would
        // make an absolute name whose folder is not there relative to the
        // folder the dialog shows, which names another file.)
        dialog.findChild<QListView*>("listView")->selectionModel()->clear();
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
        // QFileDialog declares accept() protected; called through QDialog it is accessible and
        // still dispatches to the file dialog's override.
        static_cast<QDialog&>(dialog).accept();  // Qt's own checks run, as for the button
    });
}

void ModalAnswers::confirm_file_dialog()
{
    dialog_answers_.push_back([this](QWidget& modal) {
        QFileDialog& dialog = as_file_dialog(modal);
        dialog_filters_.push_back(dialog.nameFilters());
        offered_names_.push_back(dialog.findChild<QLineEdit*>("fileNameEdit")->text());
        static_cast<QDialog&>(dialog).accept();
    });
}

void ModalAnswers::cancel_file_dialog(std::function<void(QFileDialog&)> while_shown)
{
    dialog_answers_.push_back([this, while_shown](QWidget& modal) {
        QFileDialog& dialog = as_file_dialog(modal);
        dialog_filters_.push_back(dialog.nameFilters());
        offered_names_.push_back(dialog.findChild<QLineEdit*>("fileNameEdit")->text());
        if (while_shown)
            while_shown(dialog);
        dialog.reject();
    });
}

void ModalAnswers::acknowledge_box(std::function<void()> while_shown)
{
    box_answers_.push_back([this, while_shown](QWidget& modal) {
        QMessageBox& box = record_box(modal);
        if (while_shown)
            while_shown();
        if (QAbstractButton* ok = box.button(QMessageBox::Ok))
            ok->click();
        else
            box.reject();
    });
}

void ModalAnswers::answer_box(QMessageBox::StandardButton button, std::function<void(QMessageBox&)> while_shown)
{
    box_answers_.push_back([this, button, while_shown](QWidget& modal) {
        QMessageBox& box = record_box(modal);
        if (while_shown)
            while_shown(box);
        if (button == QMessageBox::NoButton) {
            box.close();  // as the title bar's close button does
            return;
        }
        QAbstractButton* chosen = box.button(button);
        // look() catches this, records the message and dismisses the box, which is in boxes_ by
        // then.
        if (chosen == nullptr)
            throw std::logic_error("the message box has no such button: " + box.text().toStdString());
        chosen->click();
    });
}

QMessageBox& ModalAnswers::record_box(QWidget& modal)
{
    auto* box = qobject_cast<QMessageBox*>(&modal);
    if (box == nullptr)
        throw std::logic_error("a message box was expected, not " + std::string(modal.metaObject()->className()));
    // Copies the values now, since the box may be gone when the test reads boxes().
    SeenBox seen{box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->size(), false, {}};
    for (const QAbstractButton* button : box->buttons()) {
        seen.button_icons = seen.button_icons || !button->icon().isNull();
        seen.button_texts.append(button->text());
    }
    boxes_.push_back(seen);
    return *box;
}

void ModalAnswers::answer_with(std::function<void(QWidget&)> action)
{
    other_answers_.push_back(std::move(action));
}

int ModalAnswers::unanswered_answers() const
{
    return static_cast<int>(dialog_answers_.size() + box_answers_.size() + other_answers_.size());
}

// The queues are independent: after choose_file, acknowledge_box, choose_file, two file dialogs in
// a row take both file answers while the box answer waits.
std::deque<ModalAnswers::Answer>& ModalAnswers::answers_for(const QWidget& modal)
{
    if (qobject_cast<const QFileDialog*>(&modal) != nullptr)
        return dialog_answers_;
    if (qobject_cast<const QMessageBox*>(&modal) != nullptr)
        return box_answers_;
    return other_answers_;
}

void ModalAnswers::look()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A window not yet visible is left for a later tick. The one answered last is skipped, so that
    // it does not use up a second answer while it closes.
    if (modal == nullptr || modal == answered_ || !modal->isVisible())
        return;
    answered_ = modal;
    std::deque<Answer>& answers = answers_for(*modal);
    if (answers.empty()) {
        dismiss_unexpected(*modal);
        return;
    }
    // Taken off the queue before it runs, so an answer that throws still counts as used.
    const Answer answer = std::move(answers.front());
    answers.pop_front();
    try {
        answer(*modal);
    } catch (const std::exception& error) {
        // A failed answer leaves two entries in unexpected_: this message, then the window's
        // description.
        unexpected_.push_back(QString::fromUtf8(error.what()));
        dismiss_unexpected(*modal);
    }
}

void ModalAnswers::dismiss_unexpected(QWidget& modal)
{
    QString description = modal.metaObject()->className() + QString(" \"") + modal.windowTitle() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(&modal))
        description += ": " + box->text();
    unexpected_.push_back(description);
    if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->reject();
    else
        modal.close();
}

} // namespace testing_support
