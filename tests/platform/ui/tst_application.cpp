#include "platform/ui/Application.h"
#include "platform/ui/ApplicationErrors.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Throws from its event handler, as a careless handler would.
class Throwing : public QObject
{
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw Exception(u"Falhou"_s);
        if (event->type() == QEvent::User + 1)
            throw std::runtime_error("other");
        if (event->type() == QEvent::User + 2)
            throw std::bad_alloc();
        return QObject::event(event);
    }
};

} // namespace

class tst_Application : public QObject
{
    Q_OBJECT

private slots:
    // An exception let out of an event handler or a slot reaches the error
    // handler instead of Qt.
    void exceptionsOfEventsReachTheErrorHandler()
    {
        QStringList shown;
        const auto previous
            = ApplicationErrors::setHandler([&shown](const Exception &error) { shown << error.message(); });
        Throwing object;
        QEvent event(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&object, &event));
        QEvent other(QEvent::Type(QEvent::User + 1));
        QCoreApplication::sendEvent(&object, &other);
        QEvent memory(QEvent::Type(QEvent::User + 2));
        QCoreApplication::sendEvent(&object, &memory);
        QTimer::singleShot(0, &object, [] { throw Exception(u"No slot"_s); });
        // A foreign exception worded in Portuguese, never as "std::bad_alloc".
        QTRY_COMPARE(shown,
                     (QStringList{ u"Falhou"_s, u"Erro inesperado: other"_s,
                                   u"Memória insuficiente para concluir a operação."_s, u"No slot"_s }));
        ApplicationErrors::setHandler(previous);
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_Application test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
