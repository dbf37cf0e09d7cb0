#pragma once

#include <QString>
#include <QStringList>

#include <exception>

namespace korv::platform {

// Sets Exiv2 up once for the process: XMP toolkit, BMFF files, and its log messages routed
// to Exiv2Messages instead of stderr (a person's batch would otherwise print a line for every
// photo with an odd tag).
void ensureExiv2();

// Collects the messages Exiv2 logs on this thread while alive, so that a failure can be
// reported in Exiv2's own words. Exiv2 often throws with an empty text (a damaged XMP packet
// gives nothing but "XMP Toolkit error 201: Error in XMLValidator" in its log). Nested
// collectors each see the messages of their own lifetime; messages logged while no collector
// lives are dropped.
class Exiv2Messages {
public:
    Exiv2Messages();
    ~Exiv2Messages();
    Exiv2Messages(const Exiv2Messages&) = delete;
    Exiv2Messages& operator=(const Exiv2Messages&) = delete;

    // Why the work failed, never empty: the exception's text (if any) with the errors Exiv2
    // logged, or else its warnings.
    QString reason(const std::exception* failure = nullptr) const;
    bool isEmpty() const { return m_errors.isEmpty() && m_warnings.isEmpty(); }
    // Everything collected: the errors, then the warnings.
    QStringList lines() const { return m_errors + m_warnings; }
    // Forgets what was collected so far.
    void clear();

private:
    friend void ensureExiv2();
    static void handle(int level, const char* message);

    QStringList m_errors;
    QStringList m_warnings;
    Exiv2Messages* m_outer = nullptr;
};

}  // namespace korv::platform
