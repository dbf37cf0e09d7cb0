#include "platform/imageio/XmpTypeTexts.h"

#include "platform/imageio/PngChunks.h"

#include <QList>

#include <functional>
#include <utility>

namespace korv::platform {
namespace {

const QByteArray kType("type=");
const QByteArray kStandIn("tYpE=");

// A text begins after the end of a start tag or the quote that opens an attribute's value.
constexpr char kTextStarts[] = {'>', '"', '\''};

// Calls `visit` with the start of every XMP packet's contents and their end.
void forEachPacket(const QByteArray& file, const std::function<void(qsizetype, qsizetype)>& visit)
{
    static const QByteArray kOpen("<x:xmpmeta");
    static const QByteArray kClose("</x:xmpmeta>");
    qsizetype at = 0;
    while ((at = file.indexOf(kOpen, at)) >= 0) {
        const qsizetype end = file.indexOf(kClose, at);
        if (end < 0)
            return;
        visit(at, end);
        at = end + kClose.size();
    }
}

bool replaceAtTextStarts(QByteArray& file, const QByteArray& from, const QByteArray& to)
{
    QList<qsizetype> positions;
    forEachPacket(file, [&](qsizetype begin, qsizetype end) {
        for (const char start : kTextStarts)
            for (qsizetype at = file.indexOf(start + from, begin); at >= 0 && at < end;
                 at = file.indexOf(start + from, at + 1))
                positions << at + 1;
    });
    for (const qsizetype at : std::as_const(positions))
        file.replace(at, to.size(), to);
    // A PNG's chunks carry a CRC of their contents.
    if (!positions.isEmpty())
        for (const PngChunks::Chunk& chunk : PngChunks::chunks(file))
            for (const qsizetype at : std::as_const(positions))
                if (at >= chunk.at && at < chunk.at + chunk.size) {
                    PngChunks::renewCrc(file, chunk);
                    break;
                }
    return !positions.isEmpty();
}

}  // namespace

bool XmpTypeTexts::holdsStandIn(const QByteArray& file)
{
    bool found = false;
    forEachPacket(file, [&](qsizetype begin, qsizetype end) {
        const qsizetype at = file.indexOf(kStandIn, begin);
        found = found || (at >= 0 && at < end);
    });
    return found;
}

bool XmpTypeTexts::hide(QByteArray& file)
{
    return replaceAtTextStarts(file, kType, kStandIn);
}

void XmpTypeTexts::restore(QByteArray& file)
{
    replaceAtTextStarts(file, kStandIn, kType);
}

QString XmpTypeTexts::hidden(const QString& text)
{
    return text.startsWith(QLatin1String(kType)) ? QLatin1String(kStandIn) + text.mid(kType.size()) : text;
}

QString XmpTypeTexts::restored(const QString& text)
{
    return beginsWithStandIn(text) ? QLatin1String(kType) + text.mid(kStandIn.size()) : text;
}

bool XmpTypeTexts::beginsWithStandIn(const QString& text)
{
    return text.startsWith(QLatin1String(kStandIn));
}

}  // namespace korv::platform
