// The studio's texts in the user's language: Czech for a Czech locale, with
// Qt's own dialogs and buttons in Czech too; English for any other.
#pragma once

class QCoreApplication;
class QLocale;

namespace kovrel::studio {

// Installs the translations for the locale into the application; they stay
// with it until it ends. False when the locale is not one translated.
bool install_translations(QCoreApplication& application, const QLocale& locale);

} // namespace kovrel::studio
