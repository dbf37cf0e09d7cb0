/*
 * Keeps observers in one list in the order they were added, each with a token, a name, an optional
 * context and a handler; post calls those whose name matches or is empty. Each context gets one
 * connection to its destroyed signal, which drops all of its observers. Every removeObserver
 * overload ends in forgetContextIfUnused, which cuts that connection once the context's last
 * observer is gone. Tokens count up from 1, so 0 never names an observer.
 */
#include "platform/ui/NotificationCenter.h"

#include <utility>

namespace korv::platform {

NotificationCenter& NotificationCenter::instance()
{
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(const QString& name, QObject* context, Handler handler)
{
    // An empty handler is refused with 0, a token that no observer has.
    if (!handler)
        return 0;
    const int token = m_nextToken++;
    m_observers << Observer{token, name, context, std::move(handler)};
    // One watch per context however many observers share it; the hash keeps the connection so it
    // can be cut later.
    if (context && !m_contextWatch.contains(context)) {
        m_contextWatch.insert(context, connect(context, &QObject::destroyed, this,
                                               [this, context] { removeObserver(context); }));
    }
    return token;
}

void NotificationCenter::removeObserver(QObject* context)
{
    if (!context)
        return;
    m_observers.removeIf([context](const Observer& observer) { return observer.context == context; });
    forgetContextIfUnused(context);
}

void NotificationCenter::removeObserver(QObject* context, const QString& name)
{
    if (!context)
        return;
    m_observers.removeIf([context, &name](const Observer& observer) {
        return observer.context == context && observer.name == name;
    });
    forgetContextIfUnused(context);
}

void NotificationCenter::removeObserver(int token)
{
    QObject* context = nullptr;
    // Tokens are unique, so at most one observer matches; its context is kept to drop the watch if
    // this was its last observer.
    m_observers.removeIf([token, &context](const Observer& observer) {
        if (observer.token != token)
            return false;
        context = observer.context;
        return true;
    });
    if (context)
        forgetContextIfUnused(context);
}

void NotificationCenter::post(const QString& name, QObject* object, const QVariantMap& userInfo)
{
    const Notification notification{name, object, userInfo};
    QList<int> tokens;
    // The tokens are taken first, so an observer added by a handler during this post is not in the
    // list.
    for (const Observer& observer : std::as_const(m_observers)) {
        if (observer.name.isEmpty() || observer.name == name)
            tokens << observer.token;
    }
    // A handler may add or remove observers, or destroy a context: each one is looked up
    // again before it is called.
    for (int token : std::as_const(tokens)) {
        Handler handler;
        // Each token is searched for again, linearly, because earlier handlers may have changed
        // m_observers.
        for (const Observer& observer : std::as_const(m_observers)) {
            if (observer.token == token) {
                handler = observer.handler;
                break;
            }
        }
        // An observer removed by an earlier handler leaves handler empty and is skipped. The
        // handler called is a copy, so a handler that removes itself still runs to its end.
        if (handler)
            handler(notification);
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    int count = 0;
    for (const Observer& observer : m_observers) {
        // Only exact names count: observers with an empty name, which receive every post, are
        // counted only for an empty name.
        if (observer.name == name)
            ++count;
    }
    return count;
}

void NotificationCenter::forgetContextIfUnused(QObject* context)
{
    // Returns at once while any observer still uses the context, keeping its watch.
    for (const Observer& observer : std::as_const(m_observers)) {
        if (observer.context == context)
            return;
    }
    const auto watch = m_contextWatch.find(context);
    if (watch != m_contextWatch.end()) {
        disconnect(*watch);
        m_contextWatch.erase(watch);
    }
}

}  // namespace korv::platform
