/*
 * Builds the list of profile folders from the XDG environment variables and fixed system paths. It
 * then walks each folder and its sub-folders for ICC files, reads each file through
 * IccProfile::fromFile, keeps the ones it accepts, and appends the two built-in profiles.
 * folders() reads the environment again on every installedProfiles() call, so a change shows on
 * the next scan.
 */
#include "platform/color/ProfileCatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace korv::platform {

QStringList ProfileCatalogue::folders()
{
    QStringList result;
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // SkipEmptyParts drops empty entries such as those from "::" or a trailing colon, so the
    // working directory is never searched by accident.
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        result << QDir(dir).filePath(QStringLiteral("color/icc"));
    result << QStringLiteral("/var/lib/colord/icc");
    const QString home = QDir::homePath();
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir(home).filePath(QStringLiteral(".local/share"));
    result << QDir(dataHome).filePath(QStringLiteral("icc")) << QDir(home).filePath(QStringLiteral(".color/icc"));
    // removeDuplicates keeps the first occurrence. A folder named twice in $XDG_DATA_DIRS is
    // scanned once and keeps its earlier place.
    result.removeDuplicates();
    return result;
}

std::vector<IccProfile> ProfileCatalogue::installedProfiles()
{
    std::vector<IccProfile> profiles;
    for (const QString& folder : folders()) {
        QStringList files;
        QDirIterator it(folder,
                        {QStringLiteral("*.icc"), QStringLiteral("*.icm"), QStringLiteral("*.ICC"),
                         QStringLiteral("*.ICM")},
                        QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // QDirIterator yields files in file-system order. Sorting the full paths of one folder
        // gives the same list on every run, sub-folders included.
        std::sort(files.begin(), files.end());
        for (const QString& file : files) {
            const IccProfile profile = IccProfile::fromFile(file);
            if (!profile.isNull())
                profiles.push_back(profile);
        }
    }
    // The built-ins go last, after every installed file. A copy of sRGB installed on disk
    // therefore appears alongside the built-in one.
    for (const IccProfile& builtIn : {IccProfile::sRGB(), IccProfile::genericGray()})
        if (!builtIn.isNull())
            profiles.push_back(builtIn);
    return profiles;
}

}  // namespace korv::platform
