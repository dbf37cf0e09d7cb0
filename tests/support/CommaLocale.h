#pragma once

#include <QString>
#include <QTemporaryDir>

namespace korv::test {

// The process under a German locale (decimal comma) while alive, made at test time with
// `localedef` into a private folder named by LOCPATH: C formatting ("%f") and QLocale's default
// write "0,5". Back to the C locale afterwards.
class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Empty when the locale is in force; else why not.
    QString problem() const { return m_problem; }

private:
    QTemporaryDir m_folder;
    QString m_problem;
};

}  // namespace korv::test
