#include "platform/paths/HeldOutputs.h"

#include "platform/paths/AtomicFile.h"

namespace korv::platform {
namespace {

thread_local HeldOutputs* t_current = nullptr;

// A name taken again and again by another program ends the tries.
constexpr int kMostNames = 100;

}  // namespace

HeldOutputs::HeldOutputs(const Rules& rules)
    : m_rules(rules)
    , m_previous(t_current)
{
    if (m_rules.folder.isOpen())
        t_current = this;
}

HeldOutputs::~HeldOutputs()
{
    if (t_current == this)
        t_current = m_previous;
}

std::optional<bool> HeldOutputs::write(const QString& path, const QByteArray& bytes, QString* error)
{
    HeldOutputs* outputs = t_current;
    if (!outputs)
        return std::nullopt;
    const QString& folder = outputs->m_rules.folder.path();
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString name = path.mid(prefix.size());
    if (!path.startsWith(prefix) || name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    return outputs->place(path, bytes, error);
}

bool HeldOutputs::place(const QString& path, const QByteArray& bytes, QString* error)
{
    QString target = path;
    for (int tries = 0; tries < kMostNames && !target.isEmpty(); ++tries) {
        const std::optional<FileIdentity> replaceable =
            m_rules.replaceable ? m_rules.replaceable(target) : std::optional<FileIdentity>();
        FileIdentity identity;
        bool taken = false;
        if (AtomicFile::placeBelow(m_rules.folder, target, bytes, replaceable, &identity, &taken, error)) {
            m_placed.append({path, target, identity});
            return true;
        }
        if (!taken) {
            // The system's words for a write into a removed folder name no cause a person sees.
            if (m_rules.folder.currentPath().isEmpty() && error)
                *error = QStringLiteral("the folder %1/ was removed").arg(m_rules.folder.path());
            return false;
        }
        target = m_rules.nextName ? m_rules.nextName(target) : QString();
    }
    return false;
}

}  // namespace korv::platform
