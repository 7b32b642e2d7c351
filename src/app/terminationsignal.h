#pragma once

#include <QObject>

class QSocketNotifier;

// The system's requests to end the program (SIGTERM, SIGINT, SIGHUP), turned
// into a signal on the event loop, so the program ends as Quit ends it: its
// windows closed, its status 0. One may exist at a time.
class TerminationSignal : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

signals:
    void received();

private:
    QSocketNotifier *m_notifier = nullptr;
};
