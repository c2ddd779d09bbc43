// Reading form descriptions: the tree, every kind of value, and the
// malformed texts that must be refused with their line.
#include "vcl/form_description.h"
#include "vcl/form_error.h"

#include <gtest/gtest.h>

namespace {

using vcl::FormObject;
using vcl::parse_form_description;

// Parses description texts and checks the resulting tree of objects, the typed reading of each
// setting, and the exact message for texts that break the grammar. Parsing settles the structure
// and the kind of each value; asking a property for a type it does not hold throws later, at the
// accessor. Lines are counted from 1 and comment lines count too, so this sample starts directly
// after the opening parenthesis: a line break there would shift every line number the tests
// expect.
const char* const sample = R"(# a comment line
object Form1: TForm1
  Left = 187
  Font.Height = -11
  Caption = 'Uložit ''vše'''
  Color = clBtnFace
  Visible = True
  Lines.Strings = (
    '            Jméno'
    'second')
  object Panel1: TPanel
    object Memo1: TMemo
      Left = 8
    end
  end
  object Button1: TButton
  end
end
)";

TEST(FormDescription, ReadsObjectsInOrderWithTheirSettings)
{
    const FormObject form = parse_form_description(sample);
    EXPECT_EQ(form.name, "Form1");
    EXPECT_EQ(form.kind, "TForm1");
    // The indexing below relies on this count, so a wrong one ends the test. Settings of nested
    // objects are not included: Memo1's Left belongs to Memo1 alone.
    ASSERT_EQ(form.properties.size(), 6u);
    EXPECT_EQ(form.properties[0].name(), "Left");
    EXPECT_EQ(form.properties[0].integer(), 187);
    EXPECT_EQ(form.properties[0].line(), 3);
    EXPECT_EQ(form.properties[1].name(), "Font.Height");
    EXPECT_EQ(form.properties[1].integer(), -11);
    // Inside a string, two quotes in a row stand for one quote, so ''vše''' ends with a quoted
    // quote followed by the closing one.
    EXPECT_EQ(form.properties[2].text(), "Uložit 'vše'");
    EXPECT_EQ(form.properties[3].identifier(), "clBtnFace");
    EXPECT_TRUE(form.properties[4].boolean());
    // The leading spaces lie inside the quotes and are part of the value, unlike the indentation
    // before them.
    EXPECT_EQ(form.properties[5].strings(), (vcl::StringList{"            Jméno", "second"}));

    ASSERT_EQ(form.children.size(), 2u);
    EXPECT_EQ(form.children[0].name, "Panel1");
    EXPECT_EQ(form.children[0].kind, "TPanel");
    ASSERT_EQ(form.children[0].children.size(), 1u);
    EXPECT_EQ(form.children[0].children[0].name, "Memo1");
    EXPECT_EQ(form.children[0].children[0].properties.at(0).integer(), 8);
    EXPECT_EQ(form.children[1].name, "Button1");
    EXPECT_EQ(form.children[1].line, 16);
}

TEST(FormDescription, AValueOfTheWrongTypeIsRefusedByName)
{
    const FormObject form = parse_form_description(sample);
    EXPECT_THROW(form.properties[0].text(), vcl::EFormError);        // a number, not a string
    EXPECT_THROW(form.properties[2].integer(), vcl::EFormError);     // a string, not a number
    EXPECT_THROW(form.properties[2].identifier(), vcl::EFormError);
    EXPECT_THROW(form.properties[3].boolean(), vcl::EFormError);     // clBtnFace is no truth value
    EXPECT_THROW(form.properties[3].strings(), vcl::EFormError);
    // The accessor returns the matching name when the value is among those allowed; otherwise it
    // throws, as the next block shows.
    EXPECT_EQ(form.properties[3].one_of({"clWhite", "clBtnFace"}), "clBtnFace");
    try {
        form.properties[3].one_of({"clWhite", "clBlue"});
        // Reached only if nothing was thrown, which would otherwise let the test pass unnoticed.
        FAIL() << "an unknown name was taken";
    } catch (const vcl::EFormError& error) {
        EXPECT_STREQ(error.what(), "Form description, line 6: unknown value clBtnFace for Color");
    }
}

TEST(FormDescription, MalformedTextsAreRefusedWithTheirLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Form description, line 1: expected 'object'"},
        {"object Form1: TForm1\n  Caption = 'open\nend\n", "Form description, line 2: string not closed"},
        {"object Form1: TForm1\n  Left = 1\n", "Form description, line 3: 'end' missing for Form1"},
        {"object Form1: TForm1\n  Left 1\nend\n", "Form description, line 2: expected '='"},
        {"object Form1 TForm1\nend\n", "Form description, line 1: expected ':'"},
        {"object Form1: TForm1\n  Left = \nend\n", "Form description, line 3: expected a value"},
        {"object Form1: TForm1\n  Left = 5 $\nend\n", "Form description, line 2: unexpected character '$'"},
        {"object Form1: TForm1\nend\nobject Form2: TForm2\nend\n", "Form description, line 3: text after the last 'end'"},
        {"object Form1: TForm1\n  object B: TButton\n  end\n  Left = 1\nend\n",
         "Form description, line 4: setting after the objects of Form1"},
        {"object Form1: TForm1\n  Lines = ('a' 5)\nend\n", "Form description, line 2: expected ')'"},
        {"object Form1: TForm1\n  Left = 99999999999999999999\nend\n",
         "Form description, line 2: number out of range: 99999999999999999999"},
    };
    // ADD_FAILURE records an accepted text and lets the loop go on, so one run shows every case
    // that fails.
    for (const auto& c : cases) {
        try {
            parse_form_description(c.text);
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const vcl::EFormError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.text;
        }
    }
}

TEST(FormDescription, ANumberBeyondAnIntIsRefusedWhereAnIntIsNeeded)
{
    // The parser takes 3000000000, which fits 64 bits but not a 32-bit int, and integer() refuses
    // it. The twenty-digit number in the table above exceeds 64 bits and fails during parsing.
    const FormObject form = parse_form_description("object F: TF\n  Left = 3000000000\nend\n");
    EXPECT_THROW(form.properties[0].integer(), vcl::EFormError);
}

} // namespace
