#pragma once

#include <QtGlobal>

#include <optional>

// The pixel limit on what an edit makes (the result, a turned or enlarged canvas): a picture with
// more pixels than a photo may have is refused before anything is drawn for it. A watch on the
// calling thread keeps the size of the first picture refused during one operation, so that the
// operation's answer can name it.
class ResultLimit {
public:
    struct Size {
        qint64 width = 0;
        qint64 height = 0;
    };

    ResultLimit();
    ~ResultLimit();
    ResultLimit(const ResultLimit&) = delete;
    ResultLimit& operator=(const ResultLimit&) = delete;

    // The first picture refused on this thread since the watch was made; nothing when none was.
    std::optional<Size> refused() const { return m_refused; }

    // Whether a picture of this size may be made (positive sides that fit an int, no more
    // pixels than the pixel limit); when a picture with positive sides may not, every watch of
    // the calling thread that has seen no refusal yet keeps the size.
    static bool fits(qint64 width, qint64 height);

private:
    std::optional<Size> m_refused;
    ResultLimit* m_outer;
};
