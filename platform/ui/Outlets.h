#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace korv::platform {

// Binds a class's outlets, members named as in the forms, to the objects of loaded widget
// trees by objectName, and keeps a record of every outlet asked for and every one not found.
//
//     OutletBinder binder({mainWindow, panels});
//     binder.bind("pubCropType", pubCropType);      // QComboBox* pubCropType = nullptr;
//     if (!binder.missing().isEmpty()) ...
//
// An outlet that is not found, or whose object is of another kind, is set to null: reading
// it through the control helpers then gives 0, empty or off.
class OutletBinder {
public:
    OutletBinder() = default;
    // Roots searched, in order, by bind(name, outlet).
    explicit OutletBinder(QList<QObject*> roots);

    template <class T>
    T* bind(const QString& name, T*& outlet)
    {
        outlet = static_cast<T*>(locate(m_roots, name, T::staticMetaObject));
        return outlet;
    }

    template <class T>
    T* bind(QObject* root, const QString& name, T*& outlet)
    {
        outlet = static_cast<T*>(locate({root}, name, T::staticMetaObject));
        return outlet;
    }

    // For tables of outlets, whose kinds are known only at run time: the object of that name and
    // kind (or a subclass of it), recorded as bind() records it.
    QObject* bindObject(const QString& name, const QMetaObject& kind) { return locate(m_roots, name, kind); }

    // Every outlet name asked for, in order.
    QStringList declared() const { return m_declared; }
    // The names of the outlets that were not bound, in order.
    QStringList missing() const { return m_missing; }
    // One line per outlet not bound, saying why ("tfWidth: not found",
    // "pubCropType: QLineEdit, expected QComboBox").
    QStringList problems() const { return m_problems; }

private:
    QObject* locate(const QList<QObject*>& roots, const QString& name, const QMetaObject& kind);

    QList<QObject*> m_roots;
    QStringList m_declared;
    QStringList m_missing;
    QStringList m_problems;
};

}  // namespace korv::platform
