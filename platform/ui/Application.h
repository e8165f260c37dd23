#pragma once

#include <QApplication>

// The program's QApplication: an exception that an event handler lets out
// is caught here, before it can travel through Qt, and handed to
// ApplicationErrors (an Exception as it is; any other std::exception worded
// by ForeignException: "Memória insuficiente..." for std::bad_alloc). Handlers
// are still meant to catch their own errors: this is the last guard, the
// counterpart of the original's application exception event.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
