#pragma once

#include <QString>
#include <QStringList>

namespace korv::platform {

// The lines naming what a file was written without (metadata it could not carry). Each goes to
// the log (Log::line) and is kept as well by the LeftOutLines alive on the writing thread, if
// any: the work of one photo of a run, whose run log then names them.
class LeftOutLines {
public:
    LeftOutLines();
    ~LeftOutLines();
    LeftOutLines(const LeftOutLines&) = delete;
    LeftOutLines& operator=(const LeftOutLines&) = delete;

    static void log(const QString& line);
    const QStringList& lines() const { return m_lines; }

private:
    LeftOutLines* m_outer;
    QStringList m_lines;
};

}  // namespace korv::platform
