/*
 * Pins the wording of the picture errors at three levels: the bare what() text, the text closed by
 * format_error_message, and the text joined with its reason by detailed_error_message. Expected
 * strings are compared whole, so a change of wording or punctuation fails here.
 */
#include "picture/errors.h"

#include <gtest/gtest.h>

namespace picture {
namespace {

TEST(ExceptionsTest, TextsOfTheErrors)
{
    // what() gives a C string, so EXPECT_STREQ compares characters where EXPECT_EQ would compare
    // pointers.
    EXPECT_STREQ(EFOpenError("vzor.bmp").what(), "Cannot open file vzor.bmp");
    EXPECT_STREQ(EFCreateError("/tmp/out.bmp.bmp").what(), "Cannot create file /tmp/out.bmp.bmp");
    EXPECT_STREQ(EInvalidGraphic().what(), "Bitmap image is not valid");
    EXPECT_STREQ(EReadError().what(), "Stream read error");
    EXPECT_STREQ(EWriteError().what(), "Stream write error");
}

TEST(ExceptionsTest, FullStopFollowsCharactersAboveIt)
{
    // The last byte decides: '?' (63) is above '.' (46) and gains a stop, ')' (41) is not. The
    // final byte of a multi-byte letter must compare as unsigned, since a negative char would fall
    // below '.'. Empty text has no last byte and stays empty.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Bitmap image is not valid", "Bitmap image is not valid."},
        {"Cannot open file vzor.bmp", "Cannot open file vzor.bmp."},
        {"I/O error 7", "I/O error 7."},
        {"Really?", "Really?."},
        {"Cannot open file /tmp/", "Cannot open file /tmp/."},  // '/' is just above '.'
        {"Already ends.", "Already ends."},
        {"Closed (x)", "Closed (x)"},
        {"Stop!", "Stop!"},
        {"Dash-", "Dash-"},
        {"Comma,", "Comma,"},
        {"Trailing space ", "Trailing space "},
        {"Cannot open file soubor.bmě", "Cannot open file soubor.bmě."},  // a multi-byte letter
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_error_message(c.text), c.shown) << c.text;
}

} // namespace
} // namespace picture

namespace picture {
namespace {

TEST(ExceptionsTest, ReasonStaysOutOfTheTextAndJoinsTheDetailedMessage)
{
    const EInvalidGraphic invalid("7 bits per pixel");
    EXPECT_STREQ(invalid.what(), "Bitmap image is not valid");
    EXPECT_EQ(invalid.reason(), "7 bits per pixel");
    // The stop follows ')' here, though format_error_message adds none to "Closed (x)".
    EXPECT_EQ(detailed_error_message(invalid), "Bitmap image is not valid (7 bits per pixel).");
    EXPECT_EQ(detailed_error_message(EReadError("the file ends in row 3 of 40")),
              "Stream read error (the file ends in row 3 of 40).");
    // An empty reason leaves out the parentheses too.
    EXPECT_EQ(detailed_error_message(EInvalidGraphic()), "Bitmap image is not valid.");
    EXPECT_EQ(detailed_error_message(EFOpenError("a.bmp")), "Cannot open file a.bmp.");
    EXPECT_EQ(detailed_error_message(std::runtime_error("I/O error 21")), "I/O error 21.");
}

} // namespace
} // namespace picture
