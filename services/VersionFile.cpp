/*
 * Decodes the update check's version file into its three fields and builds the notice shown when
 * the published build is newer than the running one; parse reports why it refused a body through
 * say.
 */
#include "services/VersionFile.h"

#include "platform/ui/NumberText.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace korv::services {
namespace {

void say(QString* problem, const QString& text)
{
    // The reason is written only when the caller passed somewhere to put it; with nullptr the
    // caller learns only that nothing came back.
    if (problem)
        *problem = text;
}

}  // namespace

std::optional<PublishedVersion> VersionFile::parse(const QByteArray& body, QString* problem)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    // The decoder does not fail the decode call itself; invalid UTF-8 shows up only through
    // hasError afterwards.
    if (decoder.hasError()) {
        say(problem, QStringLiteral("the version file is not UTF-8 text"));
        return std::nullopt;
    }
    // Empty fields count, so "5.2;;" splits into three fields, and its empty build field is then
    // refused by the number check below.
    const QStringList fields = text.split(QLatin1Char(';'));
    if (fields.size() < 3) {
        say(problem, QStringLiteral("the version file holds %1 field(s), not three").arg(fields.size()));
        return std::nullopt;
    }
    // Only the start of the build field is checked; the value itself comes from intValueOfText, so
    // "+7x" passes here and reads as 7.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?[0-9]"));
    if (!number.match(fields.at(1)).hasMatch()) {
        say(problem, QStringLiteral("the build of the version file is no number"));
        return std::nullopt;
    }
    return PublishedVersion{fields.at(0), korv::platform::intValueOfText(fields.at(1)), fields.at(2)};
}

QString VersionFile::notice(const PublishedVersion& published, int runningBuild)
{
    // Equal builds give no notice, so the running build is never announced as new.
    if (published.build <= runningBuild)
        return {};
    return published.version + QLatin1Char(' ') + published.note;
}

}  // namespace korv::services
