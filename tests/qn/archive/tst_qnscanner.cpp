#include "qn/archive/QNScanner.h"

#include "platform/Exception.h"

#include <QProcess>
#include <QTemporaryDir>

#include <QTest>
#include <cstdio>

// SANE reads its configuration folder at every start: the checked-in one
// enables only the virtual "test" scanner; an empty folder has none.
class TestQNScanner : public QObject
{
    Q_OBJECT

private slots:
    void acquiresOnePageFromTheTestScanner()
    {
        qputenv("SANE_CONFIG_DIR", QByteArray(TEST_SANE_CONFIG));
        TQNScanner scanner;
        QList<QImage> pages;
        scanner.setOnAcquire([&](QObject *sender, int index, const QImage &image, bool &) {
            QCOMPARE(sender, &scanner);
            QCOMPARE(index, 0);
            pages << image;
        });
        scanner.Acquire();
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().width() > 0);
        QVERIFY(pages.first().height() > 0);
    }

    // SANE keeps the folder of its first start for the whole process: the
    // case without a device runs in a child process.
    void noDeviceSaysSo()
    {
        QTemporaryDir empty;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SANE_CONFIG_DIR"), empty.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--acquire") });
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
                 QStringLiteral("Não foi encontrado um Scanner para a digitalização do documento."));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--acquire") {
        // The child: acquire and print the message (or the pages).
        TQNScanner scanner;
        int pages = 0;
        scanner.setOnAcquire([&](QObject *, int, const QImage &, bool &) { ++pages; });
        try {
            scanner.Acquire();
            std::fputs(QByteArray::number(pages).constData(), stdout);
        } catch (const Exception &e) {
            std::fputs(e.message().toUtf8().constData(), stdout);
        }
        return 0;
    }
    TestQNScanner test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qnscanner.moc"
