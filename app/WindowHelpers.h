#pragma once

// Small objects the forms may make: a view controller holding the resize and crop sub-panels,
// a slide-show progress bar, a string look-up, and a model with its controller.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;

namespace korv::platform {
class ProgressIndicator;
}

// Holds the resize and crop sub-panels; the window's controller keeps outlets of its own to
// the same views and swaps them into its panel containers.
class cPropertyViewController : public QObject {
    Q_OBJECT

public:
    explicit cPropertyViewController(QObject* parent = nullptr);

    QComboBox* pubResizeType = nullptr;
    QComboBox* pubScaleType = nullptr;
    QPointer<QWidget> qvVCUiResizeMainView;
    QPointer<QWidget> qvVCUiCropMainView;
    QPointer<QWidget> qvVCUiScaleMaxView;
    QPointer<QWidget> qvVCUiScaleFixView;
    QPointer<QWidget> qvVCUiCropTypeView;
    QPointer<QWidget> qvVCUiCropPositionView;
    QPointer<QWidget> qvVCUiCropWxHView;
    QPointer<QWidget> qvVCUiCropMinusView;
};

// The slide show's progress bar.
class cProgressbar : public QObject {
    Q_OBJECT

public:
    explicit cProgressbar(QObject* parent = nullptr);

    // Only the bar "progBarSlideShow" is driven: shown, busy, range 0 to maximum.
    void hInitializeProgressbar(const QString& identifier, double maximum);
    // One step on for "progBarSlideShow".
    void hUpdateProgressbar(const QString& identifier);
    // Hidden, back to 0 of 0 to 100.
    void hResetProgressbar(QObject* sender);

    korv::platform::ProgressIndicator* progBarSlideShow = nullptr;
};

class Messenger : public QObject {
    Q_OBJECT

public:
    explicit Messenger(QObject* parent = nullptr);
    // The program's text for the key; the value when the table has none. The table name is
    // not used: the program has one table.
    QString getLangStr(const QString& key, const QString& value, const QString& table) const;
};

class MyModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double floatValue READ floatValue WRITE setFloatValue)

public:
    explicit MyModel(QObject* parent = nullptr);
    double floatValue() const { return m_floatValue; }
    void setFloatValue(double value) { m_floatValue = value; }

private:
    double m_floatValue = 0.0;
};

class MyObjectControler : public QObject {
    Q_OBJECT

public:
    explicit MyObjectControler(QObject* parent = nullptr);
    QObject* myModelObj() const { return m_myModelObj; }
    void setMyModelObj(QObject* object) { m_myModelObj = object; }

private:
    QPointer<QObject> m_myModelObj;
};
