/*
 * Replaces xdg-open for a test. The constructor writes a shell script of that name into a
 * temporary folder and puts that folder first on PATH, and the destructor puts the saved PATH
 * back. Each run of the script overwrites a pid file and appends its first argument to an opened
 * file, which opened() and stop() read.
 */
#include "support/StandInLauncher.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace korv::test {

StandInLauncher::StandInLauncher(int exitStatus, const QByteArray& errorCommand)
    : m_path(qgetenv("PATH"))
{
    const QString script = m_dir.filePath(QStringLiteral("xdg-open"));
    QFile file(script);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("#!/bin/sh\necho $$ > \"" + QFile::encodeName(m_dir.filePath(QStringLiteral("pid"))) + "\"\n");
        // printf '%s\n' writes the argument as it is, where echo may read backslashes in it.
        file.write("printf '%s\\n' \"$1\" >> \"" + QFile::encodeName(m_dir.filePath(QStringLiteral("opened")))
                   + "\"\nstatus=" + QByteArray::number(exitStatus) + "\n");
        if (errorCommand.isEmpty())
            file.write("[ $status -eq 0 ] || echo \"xdg-open: no method available for opening '$1'\" >&2\n");
        else
            file.write("{ " + errorCommand + "; } >&2\n");
        file.write("exit $status\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
}

StandInLauncher::~StandInLauncher() { qputenv("PATH", m_path); }

QStringList StandInLauncher::opened() const
{
    QFile file(m_dir.filePath(QStringLiteral("opened")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void StandInLauncher::stop() const
{
    QFile file(m_dir.filePath(QStringLiteral("pid")));
    // A missing pid file gives 0, and the check below keeps that from kill, which would then
    // signal the whole process group.
    const pid_t pid = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    if (pid > 0)
        ::kill(pid, SIGTERM);
}

bool StandInLauncher::waitForLaunchers()
{
    return QTest::qWaitFor([] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); }, 20000);
}

}  // namespace korv::test
