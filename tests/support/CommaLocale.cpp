/*
 * Puts the process under a German decimal-comma locale, and takes it out again on destruction.
 * Each failing step records its reason in m_problem and stops, so problem() is empty only when
 * "%f" really writes a comma.
 */
#include "CommaLocale.h"

#include "Fixtures.h"

#include <QDir>
#include <QLocale>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace korv::test {

CommaLocale::CommaLocale()
{
    const QString compiled = m_folder.path() + QStringLiteral("/de_DE.UTF-8");
    // localedef warns about details of the source and may exit non-zero all the same.
    const ToolResult made = runTool(QStringLiteral("localedef"),
                                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                     QStringLiteral("UTF-8"), compiled});
    // The compiled folder decides whether localedef worked; its stderr is kept to explain a miss.
    if (!QDir(compiled).exists()) {
        m_problem = QStringLiteral("localedef made no locale: ") + QString::fromLocal8Bit(made.err);
        return;
    }
    // LOCPATH must be set before setlocale, which looks up "de_DE.UTF-8" under that folder.
    setenv("LOCPATH", m_folder.path().toLocal8Bit().constData(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        m_problem = QStringLiteral("the made locale does not load");
        return;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    char text[32];
    // Checks C formatting itself: 0.5 must come out "0,500000", not "0.500000".
    std::snprintf(text, sizeof text, "%f", 0.5);
    if (QLatin1String(text) != QLatin1String("0,500000"))
        m_problem = QStringLiteral("\"%f\" of 0.5 gives ") + QLatin1String(text);
}

CommaLocale::~CommaLocale()
{
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    unsetenv("LOCPATH");
}

}  // namespace korv::test
