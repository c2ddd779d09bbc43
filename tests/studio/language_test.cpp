// The window in both languages: Czech texts for a Czech locale, Qt's own
// dialogs and buttons in Czech with them, and English for any other.
#include "studio_fixture.h"

#include "studio/preview_view.h"
#include "studio/translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTranslator>

#include <map>

namespace testing_support {
namespace {

// The controls by name, with the text each shows.
std::map<QString, QString> texts_of(kovrel::studio::StudioWindow& window)
{
    // Tests compare this map whole with the tables below, so a named button added to the window
    // fails them until both tables have it. Names beginning with "qt_" belong to widgets that Qt
    // makes for itself, and buttons without a name have no key to stand under.
    std::map<QString, QString> texts;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (!button->objectName().isEmpty() && !button->objectName().startsWith("qt_"))
            texts[button->objectName()] = button->text();
    // Spin boxes and combo boxes have no caption of their own, so the label that has one as its
    // buddy gives its text under the control's name. A label without a buddy is passed over.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy() != nullptr)
            texts[label->buddy()->objectName()] = label->text();
    // Items are taken by their place in the box, so a new order of the sizes or sources changes
    // what these keys hold. The number after the space keeps them apart from "size" and "source",
    // which hold the labels' texts.
    auto* size = window.findChild<QComboBox*>("size");
    texts["size 0"] = size->itemText(0);
    texts["size 5"] = size->itemText(5);
    texts["size 6"] = size->itemText(6);
    texts["source 2"] = window.findChild<QComboBox*>("source")->itemText(2);
    texts["preview"] = window.preview()->accessibleName();
    return texts;
}

// Keeps the translators a test installs, so that they go when the test ends, even when an ASSERT
// leaves it early. A test has to store what install_translations returns in installed for this to
// work.
class LanguageTest : public StudioTest {
protected:
    // Translators are installed on the application, which outlives the test. Left there, they
    // would turn the windows of later tests Czech.
    ~LanguageTest() override
    {
        for (QTranslator* translator : installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    QList<QTranslator*> installed;
    // NotesAndErrorsSpeakTheWindowsLanguage fills these two in separate turns of its loop and
    // compares them after it.
    QString english_failure;
    QString czech_failure;
};

// The keys are those texts_of makes: object names, and "size 0" and the like for items of a box.
// The whole map is compared, so a missing key fails as much as a wrong text.
const std::map<QString, QString> english = {
    {"openDepthMap", "Open Depth Map…"}, {"openPattern", "Open Pattern…"}, {"export", "Export…"},
    {"exportAnimation", "Export Animation…"}, {"invert", "Invert depth"}, {"smooth", "Smooth depth"},
    {"randomDots", "Random dots"}, {"stretch", "Stretch"}, {"symmetric", "Symmetric rendering"},
    {"convergenceDots", "Convergence dots"}, {"scalePattern", "Scale pattern"}, {"seed", "Seed"},
    {"width", "Width"}, {"height", "Height"}, {"fps", "Frames per second"}, {"loops", "Loops"},
    {"videoQuality", "Video quality"}, {"steady", "Steady"},
    {"oversampling", "Oversampling"}, {"pixelsPerInch", "Pixels per inch"}, {"size", "Size"},
    {"size 0", "As the depth map"}, {"size 5", "A4 landscape, 300 dpi"}, {"size 6", "Custom"},
    {"preview", "Preview"}, {"frame", "Frame"}, {"depth", "Depth"}, {"dotColours", "Dot colours"}, {"play", "Play"}, {"source", "Source"}, {"text", "Text"}, {"font", "Font…"},
    {"openModel", "Open Model…"}, {"turn", "Turn"}, {"tilt", "Tilt"}, {"turntable", "Turntable frames"},
    {"source 2", "3-D model"}};

// Has the same keys as the English table. "Text" is the same word in both languages, so that entry
// cannot show whether the label was translated.
const std::map<QString, QString> czech = {
    {"openDepthMap", "Otevřít hloubkovou mapu…"}, {"openPattern", "Otevřít vzor…"}, {"export", "Exportovat…"},
    {"exportAnimation", "Exportovat animaci…"}, {"invert", "Obrátit hloubku"}, {"smooth", "Plynulá hloubka"},
    {"randomDots", "Náhodné body"}, {"stretch", "Roztáhnout"}, {"symmetric", "Souměrné vykreslení"},
    {"convergenceDots", "Pomocné body"}, {"scalePattern", "Přizpůsobit vzor"}, {"seed", "Semínko"},
    {"width", "Šířka"}, {"height", "Výška"}, {"fps", "Snímků za sekundu"}, {"loops", "Opakování"},
    {"videoQuality", "Kvalita videa"}, {"steady", "Bez mihotání"},
    {"oversampling", "Převzorkování"}, {"pixelsPerInch", "Bodů na palec"}, {"size", "Velikost"},
    {"size 0", "Podle mapy"}, {"size 5", "A4 na šířku, 300 dpi"}, {"size 6", "Vlastní"},
    {"preview", "Náhled"}, {"frame", "Snímek"}, {"depth", "Hloubka"}, {"dotColours", "Barvy bodů"}, {"play", "Přehrát"}, {"source", "Zdroj"}, {"text", "Text"}, {"font", "Písmo…"},
    {"openModel", "Otevřít model…"}, {"turn", "Otočení"}, {"tilt", "Náklon"}, {"turntable", "Snímků otočky"},
    {"source 2", "3D model"}};

TEST_F(LanguageTest, AnyLocaleButCzechGivesEnglish)
{
    // Slovak is the language nearest to Czech, so it shows that likeness is not enough to get the
    // Czech texts.
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German), QLocale(QLocale::Slovak)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // An empty list means that nothing was installed, so there is nothing to keep in installed
        // here.
        EXPECT_TRUE(kovrel::studio::install_translations(*qApp, locale).isEmpty());
        open_window();
        EXPECT_EQ(texts_of(*window), english);
        // What a screen reader is told: the visible text.
        for (const char* name : {"invert", "export", "seed", "size 0", "frame"}) {
            // The part before the space names the widget and the whole string is the key: "size 0"
            // finds the box "size" and expects "As the depth map".
            QAccessibleInterface* control =
                QAccessible::queryAccessibleInterface(window->findChild<QWidget*>(QString(name).section(' ', 0, 0)));
            ASSERT_NE(control, nullptr);
            // (a combo box is named by the choice it shows)
            EXPECT_EQ(control->text(QAccessible::Name), english.at(name)) << name;
        }
    }
}

TEST_F(LanguageTest, ACzechLocaleGivesCzechAndQtsOwnDialogsInCzech)
{
    // Installed before the window is opened, so that its texts are Czech from the start.
    installed = kovrel::studio::install_translations(*qApp, QLocale(QLocale::Czech, QLocale::Czechia));
    ASSERT_EQ(installed.size(), 2);  // the studio's own, and Qt's
    open_window();
    EXPECT_EQ(texts_of(*window), czech);

    // The question before replacing a file: Qt's words, Qt's buttons.
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    // The file must be there already, or the export would have nothing to ask about replacing.
    const std::string existing = folder.folder().write("existing.png", Bytes{1});
    // The answers are given before the click, in the order the dialogs come: the file first, then
    // the question. The boxes are read straight after the click, so by then both dialogs must have
    // been answered.
    ModalAnswers answers;
    answers.choose_file(existing);
    answers.answer_box(QMessageBox::No);
    window->findChild<QPushButton*>("export")->click();
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_TRUE(answers.boxes()[0].text.contains("existing.png již existuje")) << answers.boxes()[0].text.toStdString();
    // The ampersand is part of a Qt button's text and marks its shortcut key, so it belongs in the
    // expected words.
    EXPECT_TRUE(answers.boxes()[0].button_texts.contains("&Ano"))
        << answers.boxes()[0].button_texts.join(",").toStdString();
    EXPECT_TRUE(answers.boxes()[0].button_texts.contains("&Ne"));
}

// Help ▸ How to View, in each language: wall-eyed and cross-eyed viewing,
// the dots and the distance.
TEST_F(LanguageTest, HowToViewSpeaksTheWindowsLanguage)
{
    // Opens the help dialog and returns its text. The page is copied out while the dialog is open,
    // and reject() then closes it so that trigger() can return.
    const auto page_shown = [&] {
        QString page;
        ModalAnswers answers;
        answers.answer_with([&](QWidget& dialog) {
            page = dialog.findChild<QTextBrowser*>("howToViewText")->toPlainText();
            static_cast<QDialog&>(dialog).reject();
        });
        window->findChild<QAction*>("howToView")->trigger();
        EXPECT_TRUE(answers.unexpected().empty());
        return page;
    };
    open_window();
    // The English page is read before the translators are installed, since they stay until the
    // test ends.
    const QString english_page = page_shown();
    for (const char* part : {"Wall-eyed", "Cross-eyed", "The dots", "Distance", "63 mm", "Convergence dots"})
        EXPECT_TRUE(english_page.contains(part)) << part;
    installed = kovrel::studio::install_translations(*qApp, QLocale(QLocale::Czech, QLocale::Czechia));
    open_window();
    const QString czech_page = page_shown();
    // "Obrátit hloubku" is the Czech text of the invert box in the table above, so the page must
    // name that control as the panel does.
    for (const char* part : {"Rozbíhavě", "Křížem", "Pomocné body", "Vzdálenost", "63 mm", "Obrátit hloubku"})
        EXPECT_TRUE(czech_page.contains(QString::fromUtf8(part))) << part;
    EXPECT_EQ(window->findChild<QAction*>("howToView")->text(), "&Jak se dívat");
}

// What the parts below report, in the window's language through the real
// window: a pattern larger than the tile names the Scale pattern box as
// the panel shows it, sizes with "×", and a file that fails is said in it.
TEST_F(LanguageTest, NotesAndErrorsSpeakTheWindowsLanguage)
{
    struct Case {
        const char* locale;
        const char* control;  // as the panel shows it
        const char* broken;   // what a file that is no picture gets
    };
    const Case cases[] = {{"en", "Scale pattern", "broken.bmp: "}, {"cs", "Přizpůsobit vzor", "broken.bmp: "}};
    // "BM" is the signature of a BMP file, but three bytes after it are far too few for a header,
    // so the file is taken for a picture and then fails.
    const std::string broken = folder.folder().write("broken.bmp", Bytes{'B', 'M', 1, 2, 3});
    // English has to come first: once the Czech translators are installed they stay for the rest
    // of the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        if (QString(c.locale) == "cs")
            installed = kovrel::studio::install_translations(*qApp, QLocale(QLocale::Czech, QLocale::Czechia));
        open_window();
        EXPECT_EQ(window->findChild<QCheckBox*>("scalePattern")->text(), QString::fromUtf8(c.control));
        window->open_pattern(bytes_of(pattern));
        window->open_depth_maps({bytes_of(map)});
        ASSERT_TRUE(wait_for_preview());
        const QString said = window->statusBar()->currentMessage();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.control))) << said.toStdString();
        EXPECT_TRUE(said.contains("80 × 60")) << said.toStdString();
        // "--" would be an option of the command line and " x " the converter's way of writing a
        // size; neither belongs in the window.
        EXPECT_FALSE(said.contains("--")) << said.toStdString();
        EXPECT_FALSE(said.contains(" x ")) << said.toStdString();
        ModalAnswers answers;
        // Set before the file is opened, as the failure may be reported at any time after that.
        // The wait below lets it arrive through the event loop.
        answers.acknowledge_box();
        window->open_depth_maps({bytes_of(broken)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.boxes().size() == 1; }, 20000));
        EXPECT_TRUE(answers.boxes()[0].text.contains(c.broken)) << answers.boxes()[0].text.toStdString();
        if (QString(c.locale) == "cs")
            czech_failure = answers.boxes()[0].text;
        else
            english_failure = answers.boxes()[0].text;
    }
    // The file's name is the same in both messages, so the check in the loop passes without a
    // translation. Comparing the two whole texts shows that the words differ.
    EXPECT_NE(english_failure, czech_failure) << "the error was not translated";
}

} // namespace
} // namespace testing_support
