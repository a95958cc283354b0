#pragma once
// One running Kelvada per executable and user: a second start hands its command line to the running
// instance (which ignores it) and ends.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace kelvada::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;
    // True when another instance runs: the arguments have been handed over and this one should end.
    bool handOverToRunning(const QStringList& arguments);
    // Starts listening for later starts; false when the channel cannot be opened (the program still runs).
    bool listen();
    // Messages received from later starts (kept for tests; the program does nothing with them).
    int receivedCount() const { return received_; }

private:
    QString serverName_;
    std::unique_ptr<QLocalServer> server_;
    int received_ = 0;
};

// The key of the running program: its executable file name and the user.
QString SingleInstanceKey();

} // namespace kelvada::ui
