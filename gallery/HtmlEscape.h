#pragma once

#include <QString>

namespace korv::gallery {

// Text from photos, files and settings made safe for its place in a gallery page.

// Element text: "&", "<" and ">" become references; quotes too, so the same text is safe in
// an attribute value in double or single quotes.
QString htmlText(const QString& text);
// One segment of a relative address (a file name): every byte of its UTF-8 form but
// letters, digits and "-._~" percent-encoded, so "/", "#", "?" and "%" stay part of the name.
QString urlSegment(const QString& name);
// A JavaScript string literal in double quotes that also cannot end its script element.
QString scriptString(const QString& text);

// The person's own markup (the gallery title, the caption separator): the elements br, font,
// b, i, em, strong and span pass, font and span only with a style of colour and font
// declarations (written again in double quotes); well-formed character references pass;
// everything else is escaped as text.
QString personMarkup(const QString& markup);
// The same markup for an attribute value, where elements do not work: br becomes a line feed
// ("&#10;"), the other elements that pass leave only their text, the rest is escaped as text.
QString personMarkupInAttribute(const QString& markup);

}  // namespace korv::gallery
