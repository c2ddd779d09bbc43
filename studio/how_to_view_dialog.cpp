/*
 * Shows a page of viewing instructions in a scrolling text view above a Close button. The
 * constructor asks page() for the HTML once, so the text is in the language in force when the
 * dialog is made. The widgets are children of the dialog and are deleted with it.
 */
#include "studio/how_to_view_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kovrel::studio {

HowToViewDialog::HowToViewDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("howToViewDialog"));
    setWindowTitle(tr("How to View"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("howToViewText"));
    // The view has no label beside it, so a screen reader needs this name to announce it.
    text_->setAccessibleName(tr("How to View"));
    // The text is read as HTML, translations included, so an ampersand or angle bracket in one has
    // to be written as an entity.
    text_->setHtml(page());
    layout->addWidget(text_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box emits rejected for it and not accepted; without
    // this connection the button would not close the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Only the opening size; the layout lets the text view take up the room when the user resizes
    // the dialog.
    resize(520, 560);
}

// Each heading and paragraph puts its translated text into a fixed tag, which keeps the markup out
// of the translators' strings. The English text is also the key a translation is found by, so
// rewording a paragraph leaves it in English until its translation is updated. The page names
// controls by their labels and gives the eyes' distance as about 63 mm in plain words, so a change
// to those labels or to eye_distance_mm has to be carried over here by hand.
QString HowToViewDialog::page()
{
    // Paragraph by paragraph, so that each is translated as a whole.
    const QStringList parts = {
        QStringLiteral("<h3>%1</h3>").arg(tr("Seeing the scene")),
        QStringLiteral("<p>%1</p>")
            .arg(tr("A stereogram hides a scene in a pattern that repeats across the picture. The scene appears "
                    "when the eyes look through the picture, each at a different repeat, while they stay focused "
                    "on it.")),
        QStringLiteral("<h3>%1</h3>").arg(tr("Wall-eyed")),
        QStringLiteral("<p>%1</p>")
            .arg(tr("The usual way, and the one Kovrel makes pictures for. Look at the picture as if at something "
                    "far behind it, letting the eyes drift apart. The pattern doubles, then settles, and the scene "
                    "comes forward out of it. Or start with your nose almost on the screen, everything blurred, and "
                    "draw back slowly without looking at the picture's surface.")),
        QStringLiteral("<h3>%1</h3>").arg(tr("Cross-eyed")),
        QStringLiteral("<p>%1</p>")
            .arg(tr("Cross the eyes slightly instead, as if looking at a fingertip held halfway to the picture. A "
                    "picture made for wall-eyed viewing then shows its depth inside out: tick Invert depth to make "
                    "one for cross-eyed viewing.")),
        QStringLiteral("<h3>%1</h3>").arg(tr("The dots")),
        QStringLiteral("<p>%1</p>")
            .arg(tr("With Convergence dots ticked, two dots sit above the picture, one repeat of the far plane "
                    "apart. Let your eyes drift until you see three dots, the middle one steady: your eyes are "
                    "then set for the picture. Move your gaze down into it without changing that.")),
        QStringLiteral("<h3>%1</h3>").arg(tr("Distance")),
        QStringLiteral("<p>%1</p>")
            .arg(tr("Sit at your usual distance from the screen, 50 to 70 cm, or hold a print at reading distance. "
                    "Wall-eyed, the eyes cannot drift wider apart than they are, about 63 mm: the far plane's "
                    "separation, shown in the status bar, must be less. Where it is wider, set Pixels per inch "
                    "to your screen's (with Symmetric rendering), choose a smaller size, or view it cross-eyed.")),
    };
    // Joined with nothing between, since headings and paragraphs are blocks and start on lines of
    // their own.
    return parts.join(QString());
}

} // namespace kovrel::studio
