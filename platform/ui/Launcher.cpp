#include "platform/ui/Launcher.h"

#include "platform/log/CodedText.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace korv::platform {
namespace {

// What is kept of the launcher's standard error: its end, room for its last lines. A launcher,
// or a program it starts on the same pipe, may write without end.
constexpr qsizetype kKeptError = 4096;
// The longest reason told, in characters; a longer last line is cut.
constexpr qsizetype kLongestReason = 200;

// Moves what the launcher wrote on its standard error since the last call into tail, which
// keeps only its end.
void take(QProcess& launcher, QByteArray& tail)
{
    tail += launcher.readAllStandardError();
    if (tail.size() > kKeptError)
        tail.remove(0, tail.size() - kKeptError);
}

// What a failed launcher gives as its reason: the last line it wrote, or how it ended.
QString reasonOf(const QProcess& launcher, const QByteArray& tail, int exitCode, QProcess::ExitStatus status)
{
    const QString name = QFileInfo(launcher.program()).fileName();
    const QByteArray said = tail.trimmed();
    const QString line = QString::fromLocal8Bit(said.mid(said.lastIndexOf('\n') + 1)).simplified();
    if (!line.isEmpty())
        return withCodesShown(line, kLongestReason);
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
    // Read as it comes, so that the pipe never holds the launcher up and nothing piles up here.
    auto tail = std::make_shared<QByteArray>();
    QObject::connect(launcher, &QProcess::readyReadStandardError, launcher,
                     [launcher, tail] { take(*launcher, *tail); });
    QObject::connect(launcher, &QProcess::finished, launcher,
                     [launcher, tail, failed](int exitCode, QProcess::ExitStatus status) {
                         take(*launcher, *tail);
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed(reasonOf(*launcher, *tail, exitCode, status));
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
