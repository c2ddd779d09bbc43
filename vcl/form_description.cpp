/*
 * Reads the text in two layers: a tokenizer cuts it into tokens on demand, and a recursive parser
 * with one token of lookahead builds the tree of objects from them. Values keep the type they were
 * written with, and the accessors check it when a component asks for an integer, a text or a name.
 * Each setting carries its line, so that an error found long after parsing can still point to it.
 * Malformed input throws, and no partial tree is returned.
 */
#include "vcl/form_description.h"

#include "vcl/form_error.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace vcl {

namespace {

// The defaults matter: a token returned without being filled in marks the end of the text.
struct Token {
    enum class Kind { word, number, string, symbol, end_of_text };
    Kind kind = Kind::end_of_text;
    std::string text;  // the word, the digits, the unquoted string or the symbol
    int line = 0;
};

// Splits the description into words (names, dotted names allowed), whole
// numbers, quoted strings and the symbols = : ( ).
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    // The line is taken after blanks are skipped, so it is the one the token starts on. At the end
    // of the text, further calls keep returning end_of_text.
    Token next()
    {
        skip_blanks_and_comments();
        Token token;
        token.line = line_;
        if (pos_ >= text_.size())
            return token;
        const char c = text_[pos_];
        if (is_word_start(c)) {
            token.kind = Token::Kind::word;
            token.text = take_while([](char ch) { return is_word_start(ch) || is_digit(ch) || ch == '.'; });
        } else if (is_digit(c) || (c == '-' && pos_ + 1 < text_.size() && is_digit(text_[pos_ + 1]))) {
            token.kind = Token::Kind::number;
            // The first character is taken as it is, since it may be the minus sign: -13 is read
            // as "-" and then "13". A minus without a digit after it is an unexpected character.
            token.text = std::string(1, c);
            ++pos_;
            token.text += take_while(is_digit);
        } else if (c == '\'') {
            token.kind = Token::Kind::string;
            token.text = take_quoted();
        } else if (c == '=' || c == ':' || c == '(' || c == ')') {
            token.kind = Token::Kind::symbol;
            token.text = std::string(1, c);
            ++pos_;
        } else {
            throw EFormError(at_form_line(line_, std::string("unexpected character '") + c + "'"));
        }
        return token;
    }

private:
    // The casts are needed because the character functions are undefined for negative values,
    // which bytes above 127 have where char is signed.
    static bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
    static bool is_word_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }

    void skip_blanks_and_comments()
    {
        // True while only blanks have been seen on the current line, so an indented '#' still
        // opens a comment. Straight after a token it starts out false, and "Left = 1 # x" fails at
        // the '#'.
        bool line_start = pos_ == 0 || text_[pos_ - 1] == '\n';
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                line_start = true;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '#' && line_start) {
                // Stops at the line break rather than past it, so that the loop above counts the
                // line.
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else {
                return;
            }
        }
    }

    template <class Predicate>
    std::string take_while(Predicate accept)
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && accept(text_[pos_]))
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // A string in single quotes, '' standing for one quote; it may not run
    // past the end of its line.
    std::string take_quoted()
    {
        std::string value;
        ++pos_;
        while (true) {
            if (pos_ >= text_.size() || text_[pos_] == '\n')
                throw EFormError(at_form_line(line_, "string not closed"));
            // Reading 'it''s' gives it's: the second quote is followed by another, so one is kept
            // and both are passed. For '' the first character read is the closing quote, and the
            // result is empty.
            const char c = text_[pos_++];
            if (c != '\'') {
                value += c;
            } else if (pos_ < text_.size() && text_[pos_] == '\'') {
                value += '\'';
                ++pos_;
            } else {
                return value;
            }
        }
    }

    // A view, not a copy: the text must outlive the tokenizer.
    std::string_view text_;
    std::size_t pos_ = 0;
    // Counting in skip_blanks_and_comments is enough, because no token can contain a line break.
    int line_ = 1;
};

// The functions that read tokens start with current_ on the first token they have yet to read, and
// leave it on the one after their part. A new one must do the same, or its caller misreads what
// follows.
class Parser {
public:
    // Loads the first token, so construction itself can throw on a bad character.
    explicit Parser(std::string_view text) : tokens_(text) { advance(); }

    FormObject parse_top_object()
    {
        if (!is_word("object"))
            fail("expected 'object'");
        FormObject top = parse_object();
        if (current_.kind != Token::Kind::end_of_text)
            fail("text after the last 'end'");
        return top;
    }

private:
    FormObject parse_object()
    {
        FormObject object;
        object.line = current_.line;
        advance();  // 'object'
        object.name = expect_word("a name after 'object'");
        expect_symbol(":");
        object.kind = expect_word("a kind after ':'");
        while (!is_word("end")) {
            if (current_.kind == Token::Kind::end_of_text)
                fail("'end' missing for " + object.name);
            if (is_word("object")) {
                object.children.push_back(parse_object());
            } else {
                // Settings and children go into separate lists, so without this check the order
                // between a late setting and the objects before it would be lost silently.
                if (!object.children.empty())
                    fail("setting after the objects of " + object.name);
                object.properties.push_back(parse_property());
            }
        }
        advance();  // 'end'
        return object;
    }

    FormProperty parse_property()
    {
        // Saved first, because reading the value moves current_ on, possibly to a later line.
        const int line = current_.line;
        std::string name = expect_word("a setting's name");
        expect_symbol("=");
        return FormProperty(std::move(name), parse_value(), line);
    }

    FormProperty::Value parse_value()
    {
        // A copy, since advance() overwrites current_. After it, current_ is the token following
        // the value or, for a list, the one following '('.
        const Token token = current_;
        advance();
        switch (token.kind) {
        case Token::Kind::number:
            return parse_number(token);
        case Token::Kind::string:
            return token.text;
        case Token::Kind::word:
            // With "Color =" left empty before "end", this reports a missing value instead of
            // taking "end" as a name.
            if (token.text != "end" && token.text != "object")
                return Identifier{token.text};
            break;
        case Token::Kind::symbol:
            if (token.text == "(")
                return parse_string_list();
            break;
        case Token::Kind::end_of_text:
            break;
        }
        // Uses the saved token's line; fail() would give the line of the token after it.
        throw EFormError(at_form_line(token.line, "expected a value"));
    }

    long long parse_number(const Token& token)
    {
        long long value = 0;
        const char* first = token.text.data();
        const char* last = first + token.text.size();
        const auto [end, error] = std::from_chars(first, last, value);
        // Checks the range of long long alone: 3000000000 passes here and is refused later by
        // integer().
        if (error != std::errc() || end != last)
            throw EFormError(at_form_line(token.line, "number out of range: " + token.text));
        return value;
    }

    StringList parse_string_list()
    {
        // The strings follow one another without separators, and "()" gives an empty list.
        // Anything else inside ends the loop and is reported as a missing ')'.
        StringList list;
        while (current_.kind == Token::Kind::string) {
            list.push_back(current_.text);
            advance();
        }
        expect_symbol(")");
        return list;
    }

    bool is_word(std::string_view word) const
    {
        return current_.kind == Token::Kind::word && current_.text == word;
    }

    std::string expect_word(const std::string& what)
    {
        // The words "end" and "object" are reserved and cannot name an object, a kind or a
        // setting; the comparison is case-sensitive.
        if (current_.kind != Token::Kind::word || current_.text == "end" || current_.text == "object")
            fail("expected " + what);
        std::string word = current_.text;
        advance();
        return word;
    }

    void expect_symbol(std::string_view symbol)
    {
        if (current_.kind != Token::Kind::symbol || current_.text != symbol)
            fail("expected '" + std::string(symbol) + "'");
        advance();
    }

    [[noreturn]] void fail(const std::string& what) const { throw EFormError(at_form_line(current_.line, what)); }

    void advance() { current_ = tokens_.next(); }

    Tokenizer tokens_;
    Token current_;
};

} // namespace

FormProperty::FormProperty(std::string name, Value value, int line)
    : name_(std::move(name)), value_(std::move(value)), line_(line)
{
}

int FormProperty::integer() const
{
    const auto* value = std::get_if<long long>(&value_);
    if (value == nullptr)
        wrong_type("a whole number");
    // The limits of a 32-bit int: -2147483648 is accepted, 2147483648 is not.
    if (*value < -2147483648LL || *value > 2147483647LL)
        throw EFormError(at_form_line(line_, name_ + " is out of range"));
    return static_cast<int>(*value);
}

// The reference points into this setting, so it is good only as long as the setting lives.
const std::string& FormProperty::text() const
{
    const auto* value = std::get_if<std::string>(&value_);
    if (value == nullptr)
        wrong_type("a quoted string");
    return *value;
}

const std::string& FormProperty::identifier() const
{
    const auto* value = std::get_if<Identifier>(&value_);
    if (value == nullptr)
        wrong_type("a name");
    return value->name;
}

bool FormProperty::boolean() const
{
    // The spelling must match exactly: "true" is an unknown value.
    return one_of({"False", "True"}) == "True";
}

const StringList& FormProperty::strings() const
{
    const auto* value = std::get_if<StringList>(&value_);
    if (value == nullptr)
        wrong_type("a list of strings");
    return *value;
}

const std::string& FormProperty::one_of(std::initializer_list<std::string_view> names) const
{
    // A number or a quoted string fails here already, as not being a name. The reference returned
    // is to the setting's own text, not to the caller's list.
    const std::string& name = identifier();
    for (const std::string_view allowed : names) {
        if (name == allowed)
            return name;
    }
    throw EFormError(at_form_line(line_, "unknown value " + name + " for " + name_));
}

void FormProperty::unknown(const std::string& kind) const
{
    throw EFormError(at_form_line(line_, "unknown property " + name_ + " of " + kind));
}

void FormProperty::wrong_type(const char* expected) const
{
    throw EFormError(at_form_line(line_, name_ + " needs " + expected));
}

FormObject parse_form_description(std::string_view text)
{
    // The tree holds its own copies of the strings, so the text may go once this returns.
    return Parser(text).parse_top_object();
}

} // namespace vcl
