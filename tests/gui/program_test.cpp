// The program's start and end: the application runs the main form until it
// closes, by "Konec" or by its close box.
#include "main_window_fixture.h"

#include "vcl/application.h"

#include <QTimer>

namespace {

using testing_support::dotted_pattern;

class ProgramTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        delete ui::Form1;  // leaves the application's forms
        ui::Form1 = nullptr;
        MainWindowTest::TearDown();
    }

    // Runs the program's event loop with the main form, doing the action
    // once the loop runs; true when the loop ended by itself.
    bool run_until_closed(const std::function<void()>& action)
    {
        bool gave_up = false;
        QTimer::singleShot(0, action);
        // Only to end a broken test, never reached when the program works.
        QTimer give_up;
        give_up.setSingleShot(true);
        QObject::connect(&give_up, &QTimer::timeout, [&] {
            gave_up = true;
            QCoreApplication::quit();
        });
        give_up.start(30'000);
        EXPECT_EQ(vcl::Application->Run(), 0);
        return !gave_up;
    }
};

TEST_F(ProgramTest, KonecClosesTheMainWindowAndEndsTheProgram)
{
    put_pattern(dotted_pattern(60, 40, 41));
    vcl::Application->CreateForm(ui::Form1);
    EXPECT_EQ(vcl::Application->MainForm(), ui::Form1);
    EXPECT_TRUE(run_until_closed([] {
        EXPECT_TRUE(ui::Form1->Visible());
        EXPECT_TRUE(ui::Form1->window()->windowState() & Qt::WindowMaximized);
        ui::Form1->Konec1->action()->trigger();
    }));
    EXPECT_FALSE(ui::Form1->Visible());
}

TEST_F(ProgramTest, TheCloseBoxEndsTheProgramToo)
{
    put_pattern(dotted_pattern(60, 40, 42));
    vcl::Application->CreateForm(ui::Form1);
    EXPECT_TRUE(run_until_closed([] { ui::Form1->window()->close(); }));
    EXPECT_FALSE(ui::Form1->Visible());
}

TEST_F(ProgramTest, AnErrorBoxCarriesTheApplicationsTitleNotTheWindows)
{
    answers.acknowledge_box();  // no vzor.bmp here
    vcl::Application->CreateForm(ui::Form1);
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].title.toStdString(), vcl::Application->Title());
    EXPECT_EQ(answers.boxes()[0].title, "kovrel-gui-tests");
    EXPECT_EQ(answers.boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(ui::Form1->window()->windowTitle(), "Kovrel");
}

TEST_F(ProgramTest, TheFormGoesWithTheApplicationsListWhenDestroyed)
{
    put_pattern(dotted_pattern(60, 40, 43));
    const int forms = vcl::Application->ComponentCount();
    vcl::Application->CreateForm(ui::Form1);
    EXPECT_EQ(vcl::Application->ComponentCount(), forms + 1);
    delete ui::Form1;
    ui::Form1 = nullptr;
    EXPECT_EQ(vcl::Application->ComponentCount(), forms);
    EXPECT_EQ(vcl::Application->MainForm(), nullptr);
}

} // namespace
