#pragma once

#include <QString>

#include <optional>

// The running number of the numbering rename rule: how many names have been numbered since
// the batch driver last stored "0". One instance per process, so consecutive files of a run
// get consecutive numbers although each is named in a separate call. Main thread only.
class cKeepNumber {
public:
    static cKeepNumber& sharedNumber();

    // Decimal text; nothing before the first batch run.
    std::optional<QString> myNumberString() const { return m_myNumberString; }
    void setMyNumberString(const QString& number) { m_myNumberString = number; }

private:
    cKeepNumber() = default;
    cKeepNumber(const cKeepNumber&) = delete;
    cKeepNumber& operator=(const cKeepNumber&) = delete;

    std::optional<QString> m_myNumberString;
};
