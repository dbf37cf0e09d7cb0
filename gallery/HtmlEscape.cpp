/*
 * Escapes text for each place a gallery page puts it: element and attribute text, relative-address
 * segments, JavaScript string literals, and a person's own markup. The markup filter walks the
 * string one character at a time. At a "<" it tries the tag pattern anchored there and keeps the
 * tag only if passingTag accepts its name and attributes. At a "&" it keeps a well-formed
 * reference, and every other character goes through htmlText. passingTag writes each kept tag
 * again from its parts, so attributes as typed never reach the page, and font and span styles go
 * through cleanStyle first.
 */
#include "gallery/HtmlEscape.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace korv::gallery {
namespace {

// A start or end tag: its slash, its name, its attributes and a closing slash.
const QRegularExpression& tagPattern()
{
    // Group 1 is the end slash, 2 the name (letters only, so "<h1>" never matches), 3 the
    // attributes, which must start with whitespace and hold no "<" or ">", and 4 a closing slash;
    // e.g. "<span style='color:red'>" gives "", "span", " style='color:red'" and "".
    static const QRegularExpression pattern(QStringLiteral(R"re(<(/?)([A-Za-z]+)((?:\s+[^<>]*?)?)\s*(/?)>)re"));
    return pattern;
}

const QRegularExpression& referencePattern()
{
    // Decimal with up to seven digits, hexadecimal with up to six, or a name of 2 to 32 letters
    // and digits; the semicolon is required, so a bare "&amp" does not match and its "&" is
    // escaped.
    static const QRegularExpression pattern(QStringLiteral("&(?:#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{1,31});"));
    return pattern;
}

bool isPlainElement(const QString& name)
{
    static const QStringList names{QStringLiteral("b"), QStringLiteral("i"), QStringLiteral("em"),
                                   QStringLiteral("strong")};
    // Names compare as given; passingTag lowercases them first, so "<B>" passes as "<b>".
    return names.contains(name);
}

// Only these two may carry an attribute, and then only a style.
bool isStyledElement(const QString& name) { return name == QLatin1String("font") || name == QLatin1String("span"); }

// A style of colour and font declarations only, written again in one form; empty when any
// declaration is of another kind or its value could reach beyond the declaration (url(),
// expressions, escapes, quotes that end the attribute).
QString cleanStyle(const QString& style)
{
    // Property names are lowercased before this lookup, so "COLOR" passes; any other property,
    // "background" for one, empties the whole style.
    static const QStringList properties{QStringLiteral("color"), QStringLiteral("font"), QStringLiteral("font-family"),
                                        QStringLiteral("font-size"), QStringLiteral("font-style"),
                                        QStringLiteral("font-weight"), QStringLiteral("font-variant")};
    // A value is a hex colour, an rgb/rgba/hsl/hsla call of digits, dots, commas, percent signs
    // and blanks, or a run of letters, digits, blanks and ".,%'/-"; other parentheses, backslashes
    // and double quotes fail.
    static const QRegularExpression value(QStringLiteral(
        R"re(^(?:#[0-9A-Fa-f]{3,8}|(?:rgb|rgba|hsl|hsla)\([0-9.,%\s]+\)|[A-Za-z0-9 .,%'/-]+)$)re"));
    QStringList declarations;
    // A trailing or doubled ";" leaves blank parts, which are skipped rather than refused.
    for (const QString& part : style.split(QLatin1Char(';'))) {
        if (part.trimmed().isEmpty())
            continue;
        // Only the first colon splits, so the value may hold more; a part with no colon refuses
        // the whole style.
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return {};
        const QString property = part.left(colon).trimmed().toLower();
        const QString text = part.mid(colon + 1).trimmed();
        if (!properties.contains(property) || !value.match(text).hasMatch())
            return {};
        // E.g. " COLOR :red;;font-size:12px" becomes "color: red; font-size: 12px".
        declarations << property + QStringLiteral(": ") + text;
    }
    return declarations.join(QStringLiteral("; "));
}

// The style attribute of a font or span start tag, as "style" in single or double quotes.
std::optional<QString> styleOf(const QString& attributes)
{
    // No attributes gives an empty style, which passingTag writes as the bare tag.
    if (attributes.trimmed().isEmpty())
        return QString();
    // The whole attribute text must be one style attribute; a second attribute or any other one
    // gives nullopt and the tag is escaped.
    static const QRegularExpression style(QStringLiteral(R"re(^\s*style\s*=\s*(?:"([^"]*)"|'([^']*)')\s*$)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = style.match(attributes);
    if (!match.hasMatch())
        return std::nullopt;
    // Group 1 holds a double-quoted value, group 2 a single-quoted one.
    const QString declared = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
    const QString clean = cleanStyle(declared);
    // cleanStyle gives empty both for a refused style and for a blank one; only non-blank text
    // that came back empty rejects the tag, so style="" passes as a bare tag.
    if (clean.isEmpty() && !declared.trimmed().isEmpty())
        return std::nullopt;
    return clean;
}

// Element writes the kept tags; Attribute keeps only their text, as an attribute value cannot hold
// elements.
enum class Place { Element, Attribute };

// A tag that passes, written in its clean form for the place; nullopt for any other tag.
std::optional<QString> passingTag(const QRegularExpressionMatch& tag, Place place)
{
    const bool end = !tag.captured(1).isEmpty();
    const QString name = tag.captured(2).toLower();
    const QString attributes = tag.captured(3);
    const bool selfClosing = !tag.captured(4).isEmpty();
    // br passes only as a start tag without attributes; "<br/>" passes too, since the closing
    // slash is checked only after this branch.
    if (name == QLatin1String("br")) {
        if (end || !attributes.trimmed().isEmpty())
            return std::nullopt;
        return place == Place::Element ? QStringLiteral("<br>") : QStringLiteral("&#10;");
    }
    // Any other self-closing tag, or a name outside both lists, is refused and escaped as text.
    if (selfClosing || !(isPlainElement(name) || isStyledElement(name)))
        return std::nullopt;
    // End tags and b, i, em and strong take no attributes; e.g. "</STRONG >" is written
    // "</strong>", and in an attribute nothing.
    if (end || isPlainElement(name)) {
        if (!attributes.trimmed().isEmpty())
            return std::nullopt;
        return place == Place::Element ? QLatin1Char('<') + tag.captured(1) + name + QLatin1Char('>') : QString();
    }
    const std::optional<QString> style = styleOf(attributes);
    if (!style)
        return std::nullopt;
    // Only font and span start tags reach here; in an attribute they leave no trace, even when
    // styled.
    if (place == Place::Attribute)
        return QString();
    if (style->isEmpty())
        return QLatin1Char('<') + name + QLatin1Char('>');
    // The clean style is escaped again, so a single quote in a font name cannot end the
    // double-quoted attribute.
    return QLatin1Char('<') + name + QStringLiteral(" style=\"") + htmlText(*style) + QStringLiteral("\">");
}

// A refused tag is not skipped: only its "<" is escaped, and the scan goes on one character later,
// so its name and attributes are escaped as plain text too.
QString filtered(const QString& markup, Place place)
{
    QString out;
    qsizetype at = 0;
    while (at < markup.size()) {
        const QChar c = markup.at(at);
        if (c == QLatin1Char('<')) {
            const QRegularExpressionMatch tag =
                tagPattern().match(markup, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (tag.hasMatch()) {
                if (const std::optional<QString> clean = passingTag(tag, place)) {
                    out += *clean;
                    at = tag.capturedEnd();
                    continue;
                }
            }
        } else if (c == QLatin1Char('&')) {
            const QRegularExpressionMatch reference = referencePattern().match(
                markup, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (reference.hasMatch()) {
                // A reference is copied as typed, so "&eacute;" stays one character on the page
                // instead of becoming "&amp;eacute;".
                out += reference.captured();
                at = reference.capturedEnd();
                continue;
            }
        }
        // Everything else, including a lone "&" or an unmatched "<", is escaped one character at a
        // time.
        out += htmlText(QString(c));
        ++at;
    }
    return out;
}

}  // namespace

QString htmlText(const QString& text)
{
    QString out;
    // Only a lower bound: each escaped character grows to four, five or six characters.
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// toPercentEncoding works on the UTF-8 bytes, so "é" becomes "%C3%A9".
QString urlSegment(const QString& name) { return QString::fromLatin1(QUrl::toPercentEncoding(name)); }

QString scriptString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '"' || u == '\\')
            out += QLatin1Char('\\') + c;
        else if (u < 0x20 || u == '<' || u == '>' || u == '&' || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// Both entry points share filtered; only the Place differs.
QString personMarkup(const QString& markup) { return filtered(markup, Place::Element); }

QString personMarkupInAttribute(const QString& markup) { return filtered(markup, Place::Attribute); }

}  // namespace korv::gallery
