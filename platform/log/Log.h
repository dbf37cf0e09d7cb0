#pragma once

#include <QString>

#include <functional>

namespace korv::platform {

// The program's one diagnostics channel. Lines go to stderr unless a sink (a test) takes them.
class Log {
public:
    enum class Stream { SystemLog, StandardError };
    using Sink = std::function<void(Stream, const QString&)>;

    // A diagnostic line of the system log; a newline is added on stderr.
    static void line(const QString& text);
    // Text written to the standard error stream exactly as given (no newline added).
    static void standardError(const QString& text);

    // Replaces the output; an empty sink restores stderr. Returns the previous sink.
    static Sink setSink(Sink sink);
};

}  // namespace korv::platform
