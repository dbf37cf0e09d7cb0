#include "platform/ui/UiLoader.h"

#include "platform/log/Log.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/PanelContainer.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ShownText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <utility>

namespace korv::platform {
namespace {

using Factory = std::function<QWidget*(QWidget*)>;

const QList<std::pair<QString, Factory>>& factories()
{
    static const QList<std::pair<QString, Factory>> list{
        {QStringLiteral("SegmentedControl"), [](QWidget* p) { return new SegmentedControl(p); }},
        {QStringLiteral("ColorWell"), [](QWidget* p) { return new ColorWell(p); }},
        {QStringLiteral("RadioMatrix"), [](QWidget* p) { return new RadioMatrix(p); }},
        {QStringLiteral("ProgressIndicator"), [](QWidget* p) { return new ProgressIndicator(p); }},
        {QStringLiteral("PanelContainer"), [](QWidget* p) { return new PanelContainer(p); }},
        {QStringLiteral("FloatSlider"), [](QWidget* p) { return new FloatSlider(p); }},
    };
    return list;
}

// Qt's loader looks for a label's buddy in the whole window the form is loaded into, where
// another form may hold a field of the same name; the buddy is the field of its own form.
// Assistive technology then finds a label only among a field's siblings: the label's text
// becomes the field's name wherever it sits.
void settleLabels(QWidget* root)
{
    if (!root)
        return;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        QWidget* field = label->buddy();
        if (field && !root->isAncestorOf(field)) {
            field = root->findChild<QWidget*>(field->objectName());
            label->setBuddy(field);
        }
        if (field && field->accessibleName().isEmpty())
            field->setAccessibleName(shownText(label->text()));
    }
}

}  // namespace

UiLoader::UiLoader(QObject* parent)
    : QUiLoader(parent)
{
}

QWidget* UiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    static const QString prefix = QStringLiteral("korv::platform::");
    const QString bare = className.startsWith(prefix) ? className.mid(prefix.size()) : className;
    for (const auto& [ownName, create] : factories()) {
        if (ownName == bare) {
            QWidget* widget = create(parent);
            widget->setObjectName(name);
            return widget;
        }
    }
    return QUiLoader::createWidget(className, parent, name);
}

QStringList UiLoader::ownClassNames()
{
    QStringList names;
    for (const auto& entry : factories())
        names << entry.first;
    return names;
}

QWidget* loadUi(QIODevice& device, QWidget* parent)
{
    UiLoader loader;
    QWidget* root = loader.load(&device, parent);
    if (!root)
        Log::line(QStringLiteral("Failed to load form: %1").arg(loader.errorString()));
    settleLabels(root);
    return root;
}

QWidget* loadUi(const QString& pathOrResource, QWidget* parent)
{
    QFile file(pathOrResource);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::line(QStringLiteral("Failed to open form %1: %2").arg(pathOrResource, file.errorString()));
        return nullptr;
    }
    UiLoader loader;
    // Images named in the form are found beside it.
    loader.setWorkingDirectory(QFileInfo(pathOrResource).absoluteDir());
    QWidget* root = loader.load(&file, parent);
    if (!root)
        Log::line(QStringLiteral("Failed to load form %1: %2").arg(pathOrResource, loader.errorString()));
    settleLabels(root);
    return root;
}

}  // namespace korv::platform
