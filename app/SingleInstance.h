#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;

namespace korv {

// One running program per person and data folder: a second start hands the files it was
// given to the program that runs already and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The name is derived from the data folder, so that programs with different homes (tests)
    // never meet.
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another program took the paths (this one should then end).
    bool handOver(const QStringList& paths);
    // Listens for later starts; each hands its paths (perhaps none) to the receiver. False when
    // the program cannot listen (it then runs on its own).
    bool listen(std::function<void(const QStringList&)> receiver);

    QString serverName() const { return m_name; }

private:
    void readConnection();

    QString m_name;
    QLocalServer* m_server = nullptr;
    std::function<void(const QStringList&)> m_receiver;
};

}  // namespace korv
