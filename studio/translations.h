// The studio's texts in the user's language: Czech for a Czech locale, with
// Qt's own dialogs and buttons in Czech too; English for any other.
#pragma once

#include <QList>

class QCoreApplication;
class QLocale;
class QTranslator;

namespace kovrel::studio {

// Installs the translations for the locale into the application, which
// owns them; none for a locale that is not translated.
QList<QTranslator*> install_translations(QCoreApplication& application, const QLocale& locale);

} // namespace kovrel::studio
