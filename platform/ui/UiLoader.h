#pragma once

#include <QStringList>
#include <QUiLoader>

class QIODevice;

namespace korv::platform {

// Loads form files that use our own widgets besides Qt's: SegmentedControl, ColorWell,
// RadioMatrix, ProgressIndicator, PanelContainer and FloatSlider, named in the form with or without the
// namespace ("SegmentedControl" or "korv::platform::SegmentedControl").
class UiLoader : public QUiLoader {
    Q_OBJECT

public:
    explicit UiLoader(QObject* parent = nullptr);

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr,
                          const QString& name = QString()) override;

    // The class names of our widgets, without the namespace.
    static QStringList ownClassNames();
};

// Loads a form file from a path or a Qt resource (":/ui/Main.ui"). The caller owns the tree
// when parent is null. On failure: a log line naming the file and null.
//
// A field whose label names it as buddy is called by that label's text (its accessible
// name) unless the form gives it a name of its own, also where the field sits in a row
// container beside buttons rather than beside its label.
QWidget* loadUi(const QString& pathOrResource, QWidget* parent = nullptr);
QWidget* loadUi(QIODevice& device, QWidget* parent = nullptr);

}  // namespace korv::platform
