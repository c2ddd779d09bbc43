// The window's words for notes, warnings and errors, in English and in
// Czech: the window's controls named where the converter names its options,
// sizes with "×", and in English the converter's own texts otherwise.
#include "studio/messages.h"

#include "convert/exporting.h"
#include "picture/errors.h"
#include "studio/translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <new>
#include <stdexcept>

namespace {

using kovrel::convert::PatternFit;
using namespace kovrel::studio;

// The studio's Czech for as long as it lives.
class Czech {
public:
    // Needs the application object to exist already, since instance() is dereferenced here.
    Czech() : installed_(install_translations(*QCoreApplication::instance(), QLocale(QLocale::Czech))) {}
    // Takes the translators off the application again, so that a test run after this one gets
    // English.
    ~Czech()
    {
        for (QTranslator* translator : installed_) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    // False when no translator was installed. The Czech test asserts it first, so that missing
    // translations are one clear failure and not one for each text.
    bool loaded() const { return !installed_.isEmpty(); }

private:
    QList<QTranslator*> installed_;
};

// The pattern's size comes first, then the tile's: 80 × 60 against 60 × 40. The last two flags say
// whether the pattern is smaller, and whether it is larger, than the tile in some direction.
const PatternFit larger{80, 60, 60, 40, false, true};
// Narrower than the tile (50 against 60) but higher (60 against 40), so both flags are set.
const PatternFit both{50, 60, 60, 40, true, true};

TEST(Messages, InEnglishTheConvertersWordsWithTheWindowsControls)
{
    EXPECT_EQ(pattern_fit_text("vzor.png", larger),
              "vzor.png is 80 × 60, larger than the 60 × 40 tile; only its top-left block is used (Scale pattern "
              "scales the whole pattern to the tile)");
    // The same as kovrel-convert's, but for the control and the signs.
    for (const PatternFit& fit : {larger, both, PatternFit{50, 30, 60, 40, true, false}}) {
        // The expected text is made from the converter's own warning, so a change of its wording
        // must be followed in the studio. The spaces around the "x" keep the letter within words
        // as it is.
        QString converter = QString::fromStdString(kovrel::convert::pattern_fit_warning("p.png", fit));
        converter.replace("--scale-pattern", "Scale pattern").replace(" x ", " × ");
        EXPECT_EQ(pattern_fit_text("p.png", fit), converter);
    }
    // A note with a file's name gets it in front with a colon; the next one, without a name,
    // stands alone.
    EXPECT_EQ(note_text("map.gif", "first frame of 12"), "map.gif: first frame of 12");
    EXPECT_EQ(note_text("", "the tile of vzor.png has 300 colours, more than a GIF holds; reduced to 255 without "
                            "dithering"),
              "the tile of vzor.png has 300 colours, more than a GIF holds; reduced to 255 without dithering");
    EXPECT_EQ(note_text("", "the means of the tile's colours that --symmetric draws are more than a GIF holds; each "
                            "is drawn in the nearest of 256 colours"),
              "the means of the tile's colours that Symmetric rendering draws are more than a GIF holds; each is "
              "drawn in the nearest of 256 colours");
    EXPECT_EQ(note_text("map.bmp", "its header describes 800 x 600, 24 bits per pixel"),
              "map.bmp: its header describes 800 × 600, 24 bits per pixel")
        << "a note not known passes, with its signs";

    // Errors: the converter's message, a size with "×".
    const picture::EInvalidGraphic invalid("7 bits per pixel");
    const picture::EFOpenError missing("/maps/gone.png");
    const picture::EUnsuitableDepthMap unsuitable("a 800 x 600 PNG; a depth map must be 640 x 480");
    // The list's type is written out because pointers to three different classes give no common
    // type to deduce. Each still points to its own class, which the dynamic_cast below relies on.
    for (const std::exception* error : std::initializer_list<const std::exception*>{&invalid, &missing, &unsuitable}) {
        // EFOpenError was made with the path itself, so the file given along with it has to be
        // that same path.
        const std::string file = dynamic_cast<const picture::EFOpenError*>(error) ? "/maps/gone.png" : "map.png";
        EXPECT_EQ(failure_text(QString::fromStdString(file), *error),
                  with_times_sign(QString::fromStdString(kovrel::convert::failure_message(file, *error))));
    }
    EXPECT_EQ(failure_text("map.png", unsuitable), "map.png: a 800 × 600 PNG; a depth map must be 640 × 480.");
    // Each side is within its own bounds, but 16384 × 16384 is 268435456 pixels, four times the
    // 67108864 allowed.
    EXPECT_EQ(size_failure_text({16384, 16384}, std::invalid_argument("")),
              "16384 × 16384 cannot be made: the width must be 320 to 16384, the height 1 to 16384, and width × "
              "height at most 67108864 pixels (2^26).");
    // This size is within the bounds, so the kind of exception decides the text, and the size is
    // not mentioned.
    EXPECT_EQ(size_failure_text({1920, 1080}, std::bad_alloc()), "Out of memory.");
}

TEST(Messages, InCzechNamingTheControlsAsThePanelDoes)
{
    // Must stay in scope to the end of the test, as the texts are Czech only while it lives.
    Czech czech;
    ASSERT_TRUE(czech.loaded());
    EXPECT_EQ(pattern_fit_text("vzor.png", larger),
              "vzor.png má 80 × 60, víc než dlaždice 60 × 40; použije se jen jeho levý horní blok (Přizpůsobit vzor "
              "přizpůsobí dlaždici celý vzor)");
    // The number is carried over from the English note into the Czech sentence, so the note is
    // recognised whatever count it holds.
    EXPECT_EQ(note_text("mapa.gif", "first frame of 12"), "mapa.gif: první snímek z 12");
    EXPECT_EQ(note_text("mapa.tif", "first page of 3"), "mapa.tif: první strana z 3");
    EXPECT_TRUE(note_text("", "the means of the tile's colours that --symmetric draws are more than a GIF holds; "
                              "each is drawn in the nearest of 256 colours")
                    .contains("Souměrné vykreslení"));
    // The sentence is Czech, with the converter's own detail kept in English in brackets.
    EXPECT_EQ(failure_text("mapa.bmp", picture::EInvalidGraphic("7 bits per pixel")),
              "mapa.bmp: Obrázek není platný (7 bits per pixel).");
    // The path is part of this sentence, so it is not put in front as well, unlike the message
    // above.
    EXPECT_EQ(failure_text("/mapy/pryč.png", picture::EFOpenError("/mapy/pryč.png")),
              "Soubor /mapy/pryč.png nelze otevřít.");
    EXPECT_TRUE(size_failure_text({16384, 16384}, std::invalid_argument("")).startsWith("16384 × 16384 nelze vytvořit"));
}

} // namespace
