#include "platform/ui/Launcher.h"

#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace korv::platform {
namespace {

// What a failed launcher gives as its reason.
QString reasonOf(QProcess& launcher, int exitCode, QProcess::ExitStatus status)
{
    const QString name = QFileInfo(launcher.program()).fileName();
    const QList<QByteArray> said = launcher.readAllStandardError().trimmed().split('\n');
    if (!said.last().trimmed().isEmpty())
        return QString::fromLocal8Bit(said.last().trimmed());
    if (status == QProcess::CrashExit)
        return QStringLiteral("%1 ended abnormally").arg(name);
    return QStringLiteral("%1 ended with status %2").arg(name).arg(exitCode);
}

}  // namespace

bool Launcher::open(const QUrl& url, std::function<void(const QString& reason)> failed)
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    QStringList arguments{url.toString(QUrl::FullyEncoded)};
    if (program.isEmpty()) {
        program = QStandardPaths::findExecutable(QStringLiteral("gio"));
        arguments.prepend(QStringLiteral("open"));
    }
    if (program.isEmpty()) {
        Log::line(QStringLiteral("Neither xdg-open nor gio was found to open %1").arg(url.toDisplayString()));
        return false;
    }
    auto* launcher = new QProcess(QCoreApplication::instance());
    launcher->setProgram(program);
    launcher->setArguments(arguments);
    launcher->setStandardInputFile(QProcess::nullDevice());
    launcher->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(launcher, &QProcess::finished, launcher,
                     [launcher, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed(reasonOf(*launcher, exitCode, status));
                         launcher->deleteLater();
                     });
    QObject::connect(launcher, &QProcess::errorOccurred, launcher, [launcher, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        failed(QStringLiteral("%1 could not be started: %2").arg(launcher->program(), launcher->errorString()));
        launcher->deleteLater();
    });
    launcher->start();
    return true;
}

}  // namespace korv::platform
