#pragma once

#include <QString>

class QObject;
class QWidget;

namespace korv::platform {

// Form files give widgets the forms' tags and identifiers as the dynamic
// properties "tag" (a number) and "identifier" (a text).

// 0 for a null object or one without a numeric tag.
int tagOf(const QObject* object);
// Empty for a null object or one without an identifier.
QString identifierOf(const QObject* object);

void setTag(QObject* object, int tag);
void setIdentifier(QObject* object, const QString& identifier);

// The first widget that carries the tag or identifier, searching the root first and then its
// descendants depth first in child order; null when there is none.
QWidget* findByTag(QWidget* root, int tag);
QWidget* findByIdentifier(QWidget* root, const QString& identifier);

}  // namespace korv::platform
