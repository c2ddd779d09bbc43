// The application object: it starts Qt, creates the forms, runs the event
// loop until the main form closes, and is the default error report.
#pragma once

#include "vcl/component.h"

#include <exception>
#include <memory>
#include <string>

class QApplication;
class QTranslator;

namespace vcl {

class TForm;

// The application's title for a program file: its name up to the first
// full stop, every letter after the first in lower case ("kovrel" gives
// "kovrel", "KOVREL.EXE" gives "Kovrel").
std::string title_from_program_file(const std::string& path);

// The error box itself: the error icon, one OK button without an icon of
// its own, the title given and the error's text in its final form, and
// wide enough for a window manager to show the whole title. Returns once
// the box is answered.
void show_error_box(const std::string& title, const std::exception& error);

class TApplication : public TComponent {
public:
    // One per program, made first thing in main.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    std::string ClassName() const override { return "TApplication"; }

    // Gets the program ready for its forms: only the main form's closing
    // ends the event loop.
    void Initialize();
    // Creates a form owned by the application; the first one made is the
    // main form.
    template <class Form>
    void CreateForm(Form*& reference);
    // Shows the main form and runs the event loop until it closes; returns
    // the program's exit status.
    int Run();

    TForm* MainForm() const { return main_form_; }
    const std::string& Title() const { return title_; }

    // The default error report: the error box under the application's
    // title.
    void ShowException(const std::exception& error) const;

protected:
    void ComponentRemoved(TComponent& component) override;

private:
    void set_main_form(TForm* form);

    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<QTranslator> qt_texts_;  // Qt's own texts in Czech, when Qt has them
    std::string title_;
    TForm* main_form_ = nullptr;
};

// The program's application object while it exists.
extern TApplication* Application;

template <class Form>
void TApplication::CreateForm(Form*& reference)
{
    reference = new Form(this);
    set_main_form(reference);
}

} // namespace vcl
