#include "platform/paths/HeldOutputs.h"

#include "platform/paths/AtomicFile.h"

#include <QDir>

namespace korv::platform {
namespace {

thread_local HeldOutputs* t_current = nullptr;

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
    const auto withSlash = [](const QString& text) {
        return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
    };
    // However the path is spelled ("//", "/./"), a file of the run goes only where the held
    // folder leads: one that is not below it is refused, never written by its path.
    const QString prefix = withSlash(QDir::cleanPath(folder));
    const QString cleaned = QDir::cleanPath(path);
    if (!cleaned.startsWith(prefix) || cleaned.size() == prefix.size()) {
        if (error)
            *error = QStringLiteral("it is not inside %1").arg(withSlash(folder));
        return false;
    }
    return outputs->place(path, withSlash(folder) + cleaned.mid(prefix.size()), bytes, error);
}

bool HeldOutputs::place(const QString& path, const QString& below, const QByteArray& bytes, QString* error)
{
    QString target = below;
    for (int tries = 0; tries < kMostNames && !target.isEmpty(); ++tries) {
        const std::optional<FileIdentity> replaceable =
            m_rules.replaceable ? m_rules.replaceable(target) : std::optional<FileIdentity>();
        FileIdentity identity;
        bool taken = false;
        bool replaced = false;
        if (AtomicFile::placeBelow(m_rules.folder, target, bytes, replaceable, &identity, &taken, error, &replaced)) {
            m_placed.append({path, target, identity, replaced});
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
