#pragma once

#include <QString>

#include <optional>

// The function key of the processing function the user has chosen ("textWM", "resizePhotos",
// ...). One instance per process; the batch driver, the preview and the presets read it here
// instead of asking the window. Main thread only.
class cSelectedFunction {
public:
    static cSelectedFunction& sharedModel();

    // Nothing until the first function has been chosen.
    std::optional<QString> myString() const { return m_myString; }
    void setMyString(const QString& key) { m_myString = key; }

private:
    cSelectedFunction() = default;
    cSelectedFunction(const cSelectedFunction&) = delete;
    cSelectedFunction& operator=(const cSelectedFunction&) = delete;

    std::optional<QString> m_myString;
};
