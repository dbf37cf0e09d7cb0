/*
 * Reads crash-seed archives from a text file, skipping blank and "#" lines and decoding every
 * other line from Base64.
 */
#include "ColourCrashSeeds.h"

#include <QFile>

namespace korv::test {

QByteArrayList colourCrashSeeds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QByteArrayList seeds;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Lines are trimmed first, so an indented "#" still starts a comment.
        if (!line.isEmpty() && !line.startsWith('#'))
            seeds << QByteArray::fromBase64(line);
    }
    return seeds;
}

}  // namespace korv::test
