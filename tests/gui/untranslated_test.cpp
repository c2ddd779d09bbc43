// The program where Qt's Czech translation is not to be found: this test
// program's own qt.conf points Qt's translations folder at an empty one.
// The window works as ever, and Qt's dialogs speak Qt's English.
#include "main_window_fixture.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>

namespace {

TEST_F(MainWindowTest, WithoutQtsTranslationTheWindowOpensConvertsAndReportsErrors)
{
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    ASSERT_EQ(translations, KOVREL_EMPTY_TRANSLATIONS);
    ASSERT_FALSE(QFile::exists(translations + "/qtbase_cs.qm"));

    const picture::Raster pattern = testing_support::dotted_pattern(60, 40, 3);
    put_pattern(pattern);
    testing_support::write_bytes(file("depth.bmp"), testing_support::sample_depth_map());
    open_window();
    EXPECT_FALSE(form->Button1->Enabled());

    QStringList buttons;
    answers.cancel_file_dialog([&](QFileDialog& dialog) {
        for (const QAbstractButton* button : dialog.findChild<QDialogButtonBox*>("buttonBox")->buttons())
            buttons.append(button->text());
    });
    form->OtevtBMP1->action()->trigger();
    EXPECT_EQ(buttons, (QStringList{"&Open", "Cancel"}));

    open_depth_map(file("depth.bmp"));
    click_convert();
    EXPECT_EQ(output(), reference_output(tile_for(pattern), file("depth.bmp")));

    answers.acknowledge_box();
    open_pattern(file("missing.bmp"));
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].button_texts, QStringList{"OK"});
}

} // namespace
