#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's URL opener: records what would have been opened.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};
