// Building windows from form descriptions: controls made, placed and set as
// written, handlers bound by name, and every mismatch refused loudly.
#include "test_form.h"

#include "vcl/button.h"
#include "vcl/client_area.h"
#include "vcl/form_error.h"
#include "vcl/label.h"
#include "vcl/main_menu.h"
#include "vcl/menu_item.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPushButton>

namespace {

// Creates a TTestForm from description text and checks the controls, handlers and menus that
// result, then the refusals. Construction does the building: it makes the controls, applies their
// settings and connects handlers by name, throwing EFormError on a mismatch. Bind then fetches a
// control by name and kind, and OnCreate waits for an explicit DoCreate. The test form counts its
// handler calls and keeps the last sender, which is how the tests see that an event arrived.
const std::string two_controls = test_form_text(R"(
  Caption = 'Zkouška'
  OnCreate = Created
  object Label1: TLabel
    Left = 32
    Top = 14
    Caption = 'Vzor'
  end
  object Button1: TButton
    Left = 8
    Top = 184
    Width = 73
    Height = 33
    Caption = 'Konvertuj'
    Enabled = False
    OnClick = Clicked
  end
)");

TEST(FormLoader, MakesEachControlWithItsSettingsOnTheClientArea)
{
    TTestForm form(two_controls);
    EXPECT_EQ(form.Name(), "TestForm");
    EXPECT_EQ(form.Caption(), "Zkouška");
    auto* button = form.Bind<vcl::TButton>("Button1");
    EXPECT_EQ(button->Owner(), &form);
    // Controls sit on the client area and not on the window itself, so their coordinates are
    // relative to that area.
    EXPECT_EQ(button->widget()->parentWidget(), &form.client_area());
    EXPECT_EQ(button->widget()->geometry(), QRect(8, 184, 73, 33));
    EXPECT_EQ(button->Caption(), "Konvertuj");
    EXPECT_FALSE(button->Enabled());
    auto* label = form.Bind<vcl::TLabel>("Label1");
    // The description gives the label no width or height, so only its position is compared.
    EXPECT_EQ(label->Left(), 32);
    EXPECT_EQ(label->Top(), 14);
    EXPECT_EQ(label->Caption(), "Vzor");
    // Listed first, stacked first: later controls lie on top.
    EXPECT_EQ(form.client_area().children().indexOf(label->widget()), 0);
    EXPECT_EQ(form.client_area().children().indexOf(button->widget()), 1);
}

TEST(FormLoader, BindsHandlersByNameAndRunsOnCreateWhenAsked)
{
    TTestForm form(two_controls);
    // Building the form binds Created without calling it; the handler runs when DoCreate is
    // called.
    EXPECT_EQ(form.created, 0);
    form.DoCreate();
    EXPECT_EQ(form.created, 1);
    auto* button = form.Bind<vcl::TButton>("Button1");
    // The description disables the button, and Qt's click() does nothing on a disabled one, so it
    // has to be enabled first.
    button->SetEnabled(true);
    static_cast<QPushButton*>(button->widget())->click();
    EXPECT_EQ(form.clicks, 1);
    // The handler receives the TButton, not the Qt widget that was clicked.
    EXPECT_EQ(form.last_sender, button);
}

TEST(FormLoader, BindingAControlThatIsMissingOrOfAnotherKindFails)
{
    TTestForm form(two_controls);
    // Button2 does not exist, while Label1 exists as a TLabel. Both calls throw instead of
    // returning null.
    EXPECT_THROW(form.Bind<vcl::TButton>("Button2"), vcl::EFormError);
    EXPECT_THROW(form.Bind<vcl::TButton>("Label1"), vcl::EFormError);
    try {
        form.Bind<vcl::TLabel>("Label2");
    } catch (const vcl::EFormError& error) {
        EXPECT_STREQ(error.what(), "TestForm has no control Label2 of the kind TTestForm expects");
    }
}

TEST(FormLoader, RefusesWhatTheWindowDoesNotKnow)
{
    const struct {
        std::string inside;
        const char* message;
    } cases[] = {
        {"  object X1: TCheckBox\n  end\n", "Form description, line 2: unknown kind TCheckBox of X1"},
        {"  object B1: TButton\n    Checked = True\n  end\n",
         "Form description, line 3: unknown property Checked of TButton"},
        {"  object B1: TButton\n    OnClick = Button9Click\n  end\n",
         "Form description, line 3: unknown handler Button9Click for OnClick"},
        {"  OnCreate = start\n", "Form description, line 2: unknown handler start for OnCreate"},
        {"  object B1: TButton\n    OnDblClick = Clicked\n  end\n",
         "Form description, line 3: unknown property OnDblClick of TButton"},
        {"  Tag = 5\n", "Form description, line 2: unknown property Tag of TTestForm"},
        {"  object L1: TLabel\n    Left = 'left'\n  end\n", "Form description, line 3: Left needs a whole number"},
        {"  object B1: TBevel\n    Shape = bsEllipse\n  end\n",
         "Form description, line 3: unknown value bsEllipse for Shape"},
        {"  object B1: TButton\n  end\n  object B1: TLabel\n  end\n",
         "Form description, line 4: the name B1 is used twice"},
        {"  object B1: TButton\n    object B2: TButton\n    end\n  end\n", "TButton B1 cannot hold TButton B2"},
        {"  object Konec1: TMenuItem\n  end\n", "TTestForm TestForm cannot hold TMenuItem Konec1"},
        {"  object M1: TMainMenu\n    object L1: TLabel\n    end\n  end\n", "TMainMenu M1 cannot hold TLabel L1"},
        {"  Menu = MainMenu1\n", "TestForm: its menu MainMenu1 is not a TMainMenu of the form"},
        {"  object D1: TOpenDialog\n    Filter = 'BMP picture'\n  end\n",
         "a file filter is one description and its pattern: BMP picture"},
        {"  object D1: TSaveDialog\n    Filter = 'BMP|*.bmp|All|*'\n  end\n",
         "a file filter is one description and its pattern: BMP|*.bmp|All|*"},
    };
    for (const auto& c : cases) {
        try {
            // The constructor itself has to throw; reaching the next statement means the
            // description was accepted.
            TTestForm form(test_form_text(c.inside));
            ADD_FAILURE() << "taken:\n" << c.inside;
        } catch (const vcl::EFormError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.inside;
        }
    }
}

TEST(FormLoader, RefusesADescriptionOfAnotherWindow)
{
    // The text is passed without test_form_text and is well formed, so the refusal comes from its
    // naming another window than TestForm.
    EXPECT_THROW(TTestForm("object Form1: TForm1\nend\n"), vcl::EFormError);
}

TEST(FormLoader, PutsTheNamedMenuOnTheWindowWithItsItemsInOrder)
{
    // Menu names MainMenu1 before that object appears, so the name can be resolved only after the
    // objects have been read.
    TTestForm form(test_form_text(R"(
  Menu = MainMenu1
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = 'Soubor'
      object Open1: TMenuItem
        Caption = 'Otevřít'
        OnClick = Clicked
      end
    end
    object Info1: TMenuItem
      Caption = 'Info'
    end
  end
)"));
    auto* menu = form.Bind<vcl::TMainMenu>("MainMenu1");
    // The menu bar belongs to the window, not to the client area where the controls lie.
    EXPECT_EQ(menu->menu_bar()->parentWidget(), form.window());
    const auto top = menu->menu_bar()->actions();
    // The count is asserted because the lines below index both entries; the same holds for the
    // submenu further down.
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), "Soubor");
    EXPECT_EQ(top[1]->text(), "Info");
    EXPECT_EQ(top[1]->menu(), nullptr);  // acts directly
    ASSERT_NE(top[0]->menu(), nullptr);
    ASSERT_EQ(top[0]->menu()->actions().size(), 1);
    // Triggering the action runs its handler without opening the menu on screen.
    top[0]->menu()->actions()[0]->trigger();
    EXPECT_EQ(form.clicks, 1);
    // The sender is the TMenuItem named in the description, which shows that the nested item was
    // bound and not its parent File1.
    EXPECT_EQ(form.last_sender, form.Bind<vcl::TMenuItem>("Open1"));
}

} // namespace
