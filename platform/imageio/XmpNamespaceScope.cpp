/*
 * Serialises Exiv2's XMP work across threads and undoes the namespace registrations made during
 * it. Each scope locks one process-wide recursive mutex for its whole life, and a per-thread depth
 * marks the outermost scope. That scope copies the registry when it begins; when it ends, it
 * unregisters every namespace added or rebound since, and registers again every one lost or
 * changed, before it unlocks.
 */
#include "platform/imageio/XmpNamespaceScope.h"

#include "platform/imageio/Exiv2Messages.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace korv::platform {
namespace {

// Recursive, because a nested scope on the same thread locks it again.
std::recursive_mutex g_xmpWork;
thread_local int t_depth = 0;

std::map<std::string, std::string> registeredNamespaces()
{
    std::map<std::string, std::string> registered;
    Exiv2::ScopedReadLock lock(Exiv2::XmpProperties::rwLock_);
    for (const auto& [address, info] : Exiv2::XmpProperties::nsRegistry_)
        registered.emplace(address, info.prefix_);
    return registered;
}

}  // namespace

XmpNamespaceScope::XmpNamespaceScope()
{
    ensureExiv2();
    g_xmpWork.lock();
    m_outermost = t_depth++ == 0;
    if (m_outermost)
        m_registered = registeredNamespaces();
}

XmpNamespaceScope::~XmpNamespaceScope()
{
    if (m_outermost) {
        try {
            const std::map<std::string, std::string> now = registeredNamespaces();
            for (const auto& [address, prefix] : now) {
                const auto before = m_registered.find(address);
                if (before == m_registered.end() || before->second != prefix)
                    Exiv2::XmpProperties::unregisterNs(address);
            }
            // A prefix taken over from a namespace registered before gives it back.
            for (const auto& [address, prefix] : m_registered) {
                const auto found = now.find(address);
                if (found == now.end() || found->second != prefix)
                    Exiv2::XmpProperties::registerNs(address, prefix);
            }
        } catch (const std::exception&) {
            // Only a lack of memory ends the restore early, and a destructor must not throw.
        }
    }
    // The depth drops before the unlock, while this thread still holds the lock.
    --t_depth;
    g_xmpWork.unlock();
}

}  // namespace korv::platform
