/*
 * Looks up help texts by object name in one fixed table and puts them on a panel's controls.
 * set_tool_tips walks the panel's descendants, asks tool_tip for each control's text and collects
 * the controls that end up with none. The table holds English source texts; they are translated at
 * each lookup, by the translators installed in the application at that moment. A tip already set
 * keeps its language, so translators go in before set_tool_tips runs, and a later change of
 * language needs another run.
 */
#include "studio/tool_tips.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QSlider>
#include <QStringList>
#include <QWidget>

namespace kovrel::studio {
namespace {

// Both pointers are to string literals, which last as long as the program, so a row owns nothing.
struct Tip {
    // The widget's object name, matched whole and by case: "fps" finds its row, "Fps" would not. A
    // widget renamed without its row loses this tip.
    const char* control;
    // The English text is also the key of its translation: QT_TRANSLATE_NOOP only marks the
    // literal for extraction. After a rewording here the old translation is no longer found, and
    // English shows until the translations have the new wording.
    const char* text;
};

// (The frame player's own controls say theirs, as Play turns to Pause.)
const Tip tips[] = {
    {"openDepthMap",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Open a depth map: brighter is nearer. Several opened together are the frames of an animation.")},
    {"openPattern",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Open the picture whose tile repeats across the stereogram.")},
    {"invert",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Near is dark instead of light. Turns a wall-eyed stereogram into a cross-eyed one (--invert).")},
    {"smooth",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Separations from the whole sample, not its 16 levels: slopes without terraces (--smooth).")},
    {"stretch",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Stretch the depth map over the whole picture. Off: its aspect is kept, with far margins (--fit=stretch).")},
    {"randomDots",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Black and white random dots in the pattern's place (--random-dot).")},
    {"seed",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "The random dots' seed: the same seed gives the same dots (--random-dot=SEED).")},
    {"scalePattern",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Scale the whole pattern to the tile, for seamless textures; off, a larger pattern gives its top-left block (--scale-pattern).")},
    {"convergenceDots",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Two dots above the picture, one far plane's separation apart: look through the picture until they become three (--dots).")},
    {"size",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "The stereogram's size: the depth map's own, a common one, or your own (--size).")},
    {"width",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "The custom width in pixels, 320 to 16384.")},
    {"height",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "The custom height in pixels, 1 to 16384.")},
    {"symmetric",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "The symmetric rendering: sub-pixel separations, hidden surfaces left out, no centre strip (--symmetric).")},
    {"oversampling",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Virtual pixels to an output pixel in the symmetric rendering: finer steps in depth (--oversample).")},
    {"pixelsPerInch",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "The pixels per inch of the screen or print it is seen on: the far plane then repeats 31.75 mm apart, easy to fuse (--dpi).")},
    {"fps",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "How fast an exported animation plays, and Play shows the frames (--fps).")},
    {"loops",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "How many times an exported animation plays; for ever by default (--loop).")},
    {"depth",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "How deep the scene goes, in per cent of the distance from the eyes to the picture (--depth).")},
    {"dotColours",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "How many colours the random dots take, black and white among them (--dot-colours).")},
    {"videoQuality",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "A lossy video's quality: 0 is lossless, higher numbers make smaller files of lower quality; MP4 takes 0 to 51, WebM 0 to 63 (--crf).")},
    {"steady",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "With Symmetric rendering: pixels whose depth does not change keep their colours from frame to frame, as far as the separations allow (--steady).")},
    {"source",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Where the depth comes from: a depth map opened, text typed, or a 3-D model (--text, --model).")},
    {"text",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "The text whose letters stand out of the picture; a new line breaks the line (--text).")},
    {"font",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Choose the text's font (--font).")},
    {"openModel",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Open a 3-D model: OBJ, STL or 3MF. Models dropped on the preview open too (--model).")},
    {"turn",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Turn the model about its upright axis, in degrees; dragging across the preview turns it too (--view).")},
    {"tilt",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Tip the model's top towards you, in degrees; dragging up and down the preview tilts it too (--view).")},
    {"turntable",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "The frames of a model's exported turntable, turning once round; off: Export Animation asks (--turntable).")},
    {"export",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Write the stereogram as a PNG or BMP picture.")},
    {"exportAnimation",
     QT_TRANSLATE_NOOP("kovrel::studio::ToolTips",
                       "Write the frames as an animated GIF or WebP, or as a video: MKV, MP4 or WebM.")},
};

} // namespace

// The first row with the name wins; a second row of the same name would never be reached.
QString tool_tip(const QString& control)
{
    for (const Tip& tip : tips) {
        // The context must equal the one in the table's marks letter for letter, or no translation
        // is found. Without a translation, translate gives back the English text, so a known name
        // still gets its tip.
        if (control == QLatin1String(tip.control))
            return QCoreApplication::translate("kovrel::studio::ToolTips", tip.text);
    }
    // set_tool_tips takes the empty text to mean that the table has no such row.
    return {};
}

// The panel must not be null. The search goes down through all levels of children but leaves out
// the panel itself, and controls added afterwards need another call.
QStringList set_tool_tips(QWidget* panel)
{
    QStringList without;
    for (QWidget* widget : panel->findChildren<QWidget*>()) {
        // Only these four families count, subclasses included. Labels and the line edit inside a
        // spin box are passed over, and so are scroll bars, since QScrollBar is a QAbstractSlider
        // but not a QSlider.
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
                             || qobject_cast<QComboBox*>(widget) || qobject_cast<QSlider*>(widget);
        // Qt names some of its widgets' inner parts with the prefix "qt_"; they have no row and
        // would only clutter the returned list.
        if (!control || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString text = tool_tip(widget->objectName());
        // The table's text replaces a tip set earlier. A control with no row keeps the tip it has
        // and is not reported. One with neither is listed by name, or by class when unnamed, so
        // two unnamed push buttons give "QPushButton" twice.
        if (!text.isEmpty())
            widget->setToolTip(text);
        else if (widget->toolTip().isEmpty())
            without.append(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                          : widget->objectName());
    }
    return without;
}

} // namespace kovrel::studio
