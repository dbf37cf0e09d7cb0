/*
 * Finds objects by objectName under a list of roots and records every request. Each root is tried
 * itself first, then its descendants, and the first object of the wanted kind wins. A failed
 * search adds the name to m_missing and adds a reason line to m_problems.
 */
#include "platform/ui/Outlets.h"

#include <utility>

namespace korv::platform {

OutletBinder::OutletBinder(QList<QObject*> roots)
    : m_roots(std::move(roots))
{
}

QObject* OutletBinder::locate(const QList<QObject*>& roots, const QString& name, const QMetaObject& kind)
{
    m_declared << name;
    QObject* wrongKind = nullptr;
    for (QObject* root : roots) {
        if (!root)
            continue;
        QList<QObject*> candidates;
        if (root->objectName() == name)
            candidates << root;
        candidates << root->findChildren<QObject*>(name);
        for (QObject* candidate : std::as_const(candidates)) {
            // cast accepts subclasses too; the first object of the right name but wrong kind is
            // kept only for the message.
            if (kind.cast(candidate))
                return candidate;
            if (!wrongKind)
                wrongKind = candidate;
        }
    }
    // Every failed call is recorded, so a name bound twice and missing both times appears twice.
    m_missing << name;
    m_problems << (wrongKind ? QStringLiteral("%1: %2, expected %3")
                                   .arg(name, QLatin1String(wrongKind->metaObject()->className()),
                                        QLatin1String(kind.className()))
                             : QStringLiteral("%1: not found").arg(name));
    return nullptr;
}

}  // namespace korv::platform
