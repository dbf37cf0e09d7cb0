/*
 * Exercises the shared notification center through its singleton. Observers register a name, a
 * context object and a handler, and a post hands each matching handler a Notification with the
 * name, sender and user info. Observers go away when their context is destroyed, or when removed
 * by context, by context and name, or by the token addObserver returned. Every test uses the same
 * instance, so each test picks names of its own; observers one test leaves behind then never see
 * another test's posts.
 */
#include "platform/ui/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korv::platform;

TEST(NotificationCenter, DeliversNameSenderAndUserInfo)
{
    NotificationCenter& center = NotificationCenter::instance();
    QObject context;
    QObject sender;
    QList<Notification> received;
    // Only the matching name reaches the handler: the second post has a different name, with no
    // sender or user info, so received must hold one entry.
    center.addObserver(QStringLiteral("cbTextEntred"), &context,
                       [&received](const Notification& n) { received << n; });
    center.post(QStringLiteral("cbTextEntred"), &sender, {{QStringLiteral("value"), 3}});
    center.post(QStringLiteral("cbTextColorEntred"));

    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].name, QStringLiteral("cbTextEntred"));
    EXPECT_EQ(received[0].object, &sender);
    EXPECT_EQ(received[0].userInfo.value(QStringLiteral("value")).toInt(), 3);
}

TEST(NotificationCenter, ObserversGoWithTheirContext)
{
    NotificationCenter& center = NotificationCenter::instance();
    const QString name = QStringLiteral("contextGoes");
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(name, context.get(), [&calls](const Notification&) { ++calls; });
    center.addObserver(QStringLiteral("contextGoesToo"), context.get(), [&calls](const Notification&) { ++calls; });
    center.post(name);
    EXPECT_EQ(calls, 1);

    // Destroying the context alone must drop both of its observers, under both names, with no
    // removeObserver call.
    context.reset();
    EXPECT_EQ(center.observerCount(name), 0);
    EXPECT_EQ(center.observerCount(QStringLiteral("contextGoesToo")), 0);
    center.post(name);
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, RemovingObservers)
{
    NotificationCenter& center = NotificationCenter::instance();
    QObject context;
    QObject other;
    QStringList calls;
    const auto record = [&calls](const QString& tag) { return [&calls, tag](const Notification&) { calls << tag; }; };
    center.addObserver(QStringLiteral("removeA"), &context, record(QStringLiteral("a")));
    center.addObserver(QStringLiteral("removeB"), &context, record(QStringLiteral("b")));
    center.addObserver(QStringLiteral("removeA"), &other, record(QStringLiteral("other")));
    // With a null context, only the returned token can remove this observer.
    const int token = center.addObserver(QStringLiteral("removeA"), nullptr, record(QStringLiteral("token")));

    // Removing by context and name takes only the context's removeA observer, so removeA still
    // reaches other and token, in the order they were added, and removeB still reaches b.
    center.removeObserver(&context, QStringLiteral("removeA"));
    center.post(QStringLiteral("removeA"));
    center.post(QStringLiteral("removeB"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("other"), QStringLiteral("token"), QStringLiteral("b")}));

    calls.clear();
    center.removeObserver(&context);
    center.removeObserver(token);
    center.post(QStringLiteral("removeA"));
    center.post(QStringLiteral("removeB"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("other")});
    center.removeObserver(&other);
    EXPECT_EQ(center.observerCount(QStringLiteral("removeA")), 0);
    // Registering a null handler is expected to give 0 as the token.
    EXPECT_EQ(center.addObserver(QStringLiteral("removeA"), &other, nullptr), 0);
}

TEST(NotificationCenter, AnObserverOfEveryName)
{
    NotificationCenter& center = NotificationCenter::instance();
    QObject context;
    QStringList names;
    // An empty name subscribes the handler to every posted name.
    center.addObserver(QString(), &context, [&names](const Notification& n) { names << n.name; });
    center.post(QStringLiteral("everyOne"));
    center.post(QStringLiteral("everyTwo"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("everyOne"), QStringLiteral("everyTwo")}));
}

TEST(NotificationCenter, HandlersMayChangeObserversWhilePosting)
{
    NotificationCenter& center = NotificationCenter::instance();
    const QString name = QStringLiteral("changeWhilePosting");
    QStringList calls;
    auto doomed = std::make_unique<QObject>();
    QObject keeper;
    center.addObserver(name, &keeper, [&](const Notification&) {
        calls << QStringLiteral("first");
        doomed.reset();  // its observer, later in the list, must not run
        center.addObserver(name, &keeper, [&calls](const Notification&) { calls << QStringLiteral("added"); });
    });
    center.addObserver(name, doomed.get(), [&calls](const Notification&) { calls << QStringLiteral("doomed"); });
    // The post must skip the observer whose context the first handler destroyed, and must not run
    // the observer added while posting, so only first is recorded.
    center.post(name);
    EXPECT_EQ(calls, QStringList{QStringLiteral("first")});

    calls.clear();
    // Removing the keeper also drops the observer added during the earlier post, so the next post
    // hears only again; the final removal leaves none of this test's observers in the shared
    // center.
    center.removeObserver(&keeper);
    center.addObserver(name, &keeper, [&calls](const Notification&) { calls << QStringLiteral("again"); });
    center.post(name);
    EXPECT_EQ(calls, QStringList{QStringLiteral("again")});
    center.removeObserver(&keeper);
}
