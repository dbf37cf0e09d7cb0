#pragma once

#include <QString>
#include <QStringList>

namespace korv::gallery {

// The declaration that gives a pseudo-element its (empty) content.
inline QString emptyContent() { return QStringLiteral("content: \"\";"); }

// A stylesheet as it is composed: rules appended in order, each line ending in a line feed.
class CssText {
public:
    // The selector, a blank and "{"; each declaration on a line of its own; "}"; an empty line.
    void rule(const QString& selector, const QStringList& declarations)
    {
        open(selector, declarations);
        text += QStringLiteral("}\n\n");
    }
    // The same without the closing line, for the rules that close otherwise.
    void open(const QString& selector, const QStringList& declarations)
    {
        text += selector + QStringLiteral(" {\n");
        for (const QString& declaration : declarations)
            line(declaration);
    }
    void line(const QString& content) { text += content + QLatin1Char('\n'); }

    QString text;
};

}  // namespace korv::gallery
