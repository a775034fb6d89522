#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool setUpWindowLanguage(QCoreApplication& app)
{
    QLocale::setDefault(QLocale::c()); // C: a decimal point, group separators omitted
    // qt_ru names the catalogues of Qt's modules it needs (qtbase_ru among them).
    auto* qt = new QTranslator(&app);
    if (!qt->load(QStringLiteral("qt_ru"), QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    app.installTranslator(qt);
    return true;
}
