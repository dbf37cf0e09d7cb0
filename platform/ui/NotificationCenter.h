#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace korv::platform {

struct Notification {
    QString name;
    QObject* object = nullptr;  // the sender, if it named one
    QVariantMap userInfo;
};

// The program's one notification hub (main thread). Observers are registered by name with a
// context object; they go when the context is destroyed or is removed. Observers registered
// with an empty name receive every notification.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& instance();

    // Answers a token for removeObserver(int). A null context keeps the observer until its
    // token is removed.
    int addObserver(const QString& name, QObject* context, Handler handler);
    void removeObserver(QObject* context);
    void removeObserver(QObject* context, const QString& name);
    void removeObserver(int token);

    // Calls the observers of the name in the order they were added. Observers added during a
    // post wait for the next one; observers removed during a post are not called.
    void post(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});

    int observerCount(const QString& name) const;

private:
    struct Observer {
        int token = 0;
        QString name;
        QObject* context = nullptr;
        Handler handler;
    };

    void forgetContextIfUnused(QObject* context);

    QList<Observer> m_observers;
    QHash<QObject*, QMetaObject::Connection> m_contextWatch;
    int m_nextToken = 1;
};

}  // namespace korv::platform
