/*
 * Installs the Czech translators, the studio's own first and then Qt's, and returns those
 * installed. When the studio's own cannot be loaded, Qt's is not tried.
 */
#include "studio/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kovrel::studio {

QList<QTranslator*> install_translations(QCoreApplication& application, const QLocale& locale)
{
    if (locale.language() != QLocale::Czech)
        return {};
    // The application as parent deletes the translator at its own end; one that fails to load is
    // deleted here at once.
    auto* own = new QTranslator(&application);
    if (!own->load(QStringLiteral(":/i18n/kovrel_studio_cs.qm"))) {
        delete own;
        return {};
    }
    application.installTranslator(own);
    QList<QTranslator*> installed{own};
    // Qt's dialogs and buttons from Qt's own translation, where installed.
    auto* qt = new QTranslator(&application);
    if (qt->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application.installTranslator(qt);
        installed.append(qt);
    } else {
        delete qt;
    }
    return installed;
}

} // namespace kovrel::studio
