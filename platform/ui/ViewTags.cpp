/*
 * Keeps a number and a text on any QObject as the dynamic properties "tag" and "identifier", and
 * reads them back with null or missing values mapped to 0 or empty. The two finders share one
 * recursive preorder walk. Each first checks that the property exists, so an untagged widget never
 * matches a search for tag 0.
 */
#include "platform/ui/ViewTags.h"

#include <QVariant>
#include <QWidget>

#include <functional>

namespace korv::platform {
namespace {

constexpr char kTag[] = "tag";
constexpr char kIdentifier[] = "identifier";

// Preorder, in children() order. Non-widget children are skipped together with everything below
// them, and recursion goes as deep as the widget tree.
QWidget* findFirst(QWidget* widget, const std::function<bool(const QWidget*)>& matches)
{
    if (!widget)
        return nullptr;
    if (matches(widget))
        return widget;
    for (QObject* child : widget->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child)) {
            if (QWidget* found = findFirst(childWidget, matches))
                return found;
        }
    }
    return nullptr;
}

}  // namespace

int tagOf(const QObject* object)
{
    if (!object)
        return 0;
    bool ok = false;
    // toInt converts a text property as well: "12" gives 12, while "x" fails and gives 0.
    const int tag = object->property(kTag).toInt(&ok);
    return ok ? tag : 0;
}

QString identifierOf(const QObject* object)
{
    return object ? object->property(kIdentifier).toString() : QString();
}

void setTag(QObject* object, int tag)
{
    if (object)
        object->setProperty(kTag, tag);
}

void setIdentifier(QObject* object, const QString& identifier)
{
    if (object)
        object->setProperty(kIdentifier, identifier);
}

QWidget* findByTag(QWidget* root, int tag)
{
    return findFirst(root, [tag](const QWidget* widget) {
        // A tag that is present but not numeric reads as 0, so it does match a search for tag 0.
        return widget->property(kTag).isValid() && tagOf(widget) == tag;
    });
}

QWidget* findByIdentifier(QWidget* root, const QString& identifier)
{
    return findFirst(root, [&identifier](const QWidget* widget) {
        // identifierOf converts the property to text, so a numeric identifier 7 matches the text
        // "7".
        return widget->property(kIdentifier).isValid() && identifierOf(widget) == identifier;
    });
}

}  // namespace korv::platform
