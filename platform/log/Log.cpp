/*
 * Routes every diagnostic through one mutex-guarded sink, falling back to stderr when none is set.
 * line() and standardError() differ only in the stream tag, which decides whether a newline is
 * added.
 */
#include "platform/log/Log.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace korv::platform {
namespace {

QMutex& sinkMutex()
{
    static QMutex mutex;
    return mutex;
}

Log::Sink& currentSink()
{
    static Log::Sink sink;
    return sink;
}

void emitText(Log::Stream stream, const QString& text)
{
    // Held across the sink call as well, so text from different threads never interleaves.
    QMutexLocker lock(&sinkMutex());
    if (currentSink()) {
        currentSink()(stream, text);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    if (stream == Log::Stream::SystemLog)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

void Log::line(const QString& text) { emitText(Stream::SystemLog, text); }

void Log::standardError(const QString& text) { emitText(Stream::StandardError, text); }

Log::Sink Log::setSink(Sink sink)
{
    QMutexLocker lock(&sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace korv::platform
