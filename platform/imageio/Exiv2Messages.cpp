/*
 * Sets Exiv2 up once per process and routes its log to a chain of collectors, one chain per
 * thread. Each new collector remembers the thread's current one and takes its place; its
 * destructor puts that one back. Collectors on a thread must therefore end in the reverse order
 * they began.
 */
#include "platform/imageio/Exiv2Messages.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace korv::platform {
namespace {

// The innermost live collector on this thread. The handler files messages here, so work on other
// threads never mixes in.
thread_local Exiv2Messages* current = nullptr;

// The XMP toolkit keeps global state: photos read and written side by side take turns in it.
std::recursive_mutex xmpToolkit;

// Given to the XMP parser with the mutex passed at setup as `data`.
void lockXmpToolkit(void* data, bool lock)
{
    auto* mutex = static_cast<std::recursive_mutex*>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

}  // namespace

void ensureExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize(&lockXmpToolkit, &xmpToolkit);
        Exiv2::enableBMFF(true);
        Exiv2::LogMsg::setHandler(&Exiv2Messages::handle);
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
    });
}

Exiv2Messages::Exiv2Messages()
    : m_outer(current)
{
    ensureExiv2();
    current = this;
}

Exiv2Messages::~Exiv2Messages() { current = m_outer; }

void Exiv2Messages::handle(int level, const char* message)
{
    if (!current || !message)
        return;
    const QString text = QString::fromUtf8(message).trimmed();
    if (text.isEmpty())
        return;
    // Messages at error level or above count as errors, the rest as warnings. A repeated text is
    // kept once.
    QStringList& list = level >= Exiv2::LogMsg::error ? current->m_errors : current->m_warnings;
    if (!list.contains(text))
        list << text;
}

QString Exiv2Messages::reason(const std::exception* failure) const
{
    QStringList parts;
    if (failure) {
        const QString text = QString::fromUtf8(failure->what()).trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    for (const QString& error : m_errors)
        if (!parts.contains(error))
            parts << error;
    // Warnings stand in only when there is neither exception text nor any logged error.
    if (parts.isEmpty())
        parts = m_warnings;
    if (parts.isEmpty()) {
        // With nothing at all collected, an Exiv2 exception still yields its numeric code.
        if (const auto* exiv2 = dynamic_cast<const Exiv2::AnyError*>(failure))
            return QStringLiteral("Exiv2 error %1").arg(exiv2->code());
        return QStringLiteral("Exiv2 gave no reason");
    }
    return parts.join(QStringLiteral("; "));
}

void Exiv2Messages::clear()
{
    m_errors.clear();
    m_warnings.clear();
}

}  // namespace korv::platform
