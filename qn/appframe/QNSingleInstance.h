#pragma once

#include <QObject>

#include <chrono>

class QWidget;

// Lets one copy of the program run per installation. The copies are told
// apart by the program folder and the program's name (the application name
// main() sets, so a renamed copy in the same folder counts as the same
// program). The guard is a lock file (QNInstanceLock, which also tells others
// whether a copy runs) and a local socket in the user's runtime folder.
namespace QNSingleInstance {

// Start-up check: call once in main(), after the application object exists
// and its name is set, before any window. Answers true when no other copy
// runs: this copy then holds the guard until it ends. Answers false when
// another copy runs: it has been told to show itself (waiting at most
// `timeout`, whether or not it answers) and the caller ends with exit code 0.
bool StartUpCheck(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

} // namespace QNSingleInstance

// Placed on the main form: when another copy starts, emits OnSecondRun when
// something is connected to it, else shows the main form. Does nothing unless
// the start-up check made this copy the guard holder.
class TQNSingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit TQNSingleInstance(QWidget *mainForm);

signals:
    void OnSecondRun();

private:
    void secondRun();

    QWidget *m_mainForm; // the owner
};
