#include "studio/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kovrel::studio {

bool install_translations(QCoreApplication& application, const QLocale& locale)
{
    if (locale.language() != QLocale::Czech)
        return false;
    auto* own = new QTranslator(&application);
    if (!own->load(QStringLiteral(":/i18n/kovrel_studio_cs.qm"))) {
        delete own;
        return false;
    }
    application.installTranslator(own);
    // Qt's dialogs and buttons from Qt's own translation, where installed.
    auto* qt = new QTranslator(&application);
    if (qt->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(qt);
    else
        delete qt;
    return true;
}

} // namespace kovrel::studio
