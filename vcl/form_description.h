// The text of a form description, read into a tree of objects and settings.
//
//   object Form1: TForm1
//     Caption = 'Kovrel'        a string: single quotes, '' for a quote
//     Left = 187                a whole number
//     Color = clBtnFace         a name (True and False are names too)
//     OnCreate = start          a handler, by name
//     Lines.Strings = (         a list of strings
//       'first'
//       'second')
//     object Button1: TButton   a control placed on the form
//       ...
//     end
//   end
//
// Lines beginning with '#' are comments. Settings come before the objects
// they hold; objects are created in the order they are listed, which is also
// their stacking order (later ones on top) and their tab order.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vcl {

struct Identifier {
    std::string name;
};
using StringList = std::vector<std::string>;

class FormProperty {
public:
    using Value = std::variant<long long, std::string, Identifier, StringList>;

    FormProperty(std::string name, Value value, int line);

    const std::string& name() const { return name_; }
    int line() const { return line_; }

    // Each accessor throws EFormError naming the setting when the value is
    // of another type.
    int integer() const;
    const std::string& text() const;
    const std::string& identifier() const;
    bool boolean() const;
    const StringList& strings() const;
    // The identifier, which must be one of the names given.
    const std::string& one_of(std::initializer_list<std::string_view> names) const;

    // Throws "Unknown property" for this setting on an object of this kind.
    [[noreturn]] void unknown(const std::string& kind) const;

private:
    [[noreturn]] void wrong_type(const char* expected) const;

    std::string name_;
    Value value_;
    int line_;
};

struct FormObject {
    std::string name;
    std::string kind;
    int line = 0;
    std::vector<FormProperty> properties;
    std::vector<FormObject> children;
};

// Reads a whole description holding exactly one top object. Throws
// EFormError with the line number on anything malformed.
FormObject parse_form_description(std::string_view text);

} // namespace vcl
