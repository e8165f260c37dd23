#include "server/FilaJusta.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

// The pool the stand-in verifies passwords, inflates bodies and checks rows
// on: one owner's many pieces wait their turns, another's runs meanwhile,
// and what a piece held is let go on the queue's thread.
class tst_FilaJusta : public QObject
{
    Q_OBJECT

private slots:
    // Two threads, one piece of an owner at a time: A's four pieces, the
    // first held until the test lets it go, leave B's piece a thread.
    void ownersTakeTurnsWithinTheirShare()
    {
        QSemaphore portao;
        TFairQueue fila(2, 1);
        const auto soltar = qScopeGuard([&portao] { portao.release(8); }); // before the queue waits for them
        std::atomic<int> rodandoA{ 0 };
        std::atomic<int> maisA{ 0 };
        QStringList feitos;
        const auto deA = [&]() -> std::function<void()> {
            const int agora = ++rodandoA;
            maisA = std::max(maisA.load(), agora);
            portao.acquire();
            --rodandoA;
            return [&feitos] { feitos += QStringLiteral("A"); };
        };
        for (int i = 0; i < 4; ++i)
            fila.run(QStringLiteral("A"), deA);
        fila.run(QStringLiteral("B"),
                 [&feitos]() -> std::function<void()> { return [&feitos] { feitos += QStringLiteral("B"); }; });
        QTRY_COMPARE(feitos, QStringList{ QStringLiteral("B") });
        QCOMPARE(fila.pending(), 4);
        portao.release(4);
        QTRY_COMPARE(feitos.size(), 5);
        QCOMPARE(maisA.load(), 1);
        QCOMPARE(fila.pending(), 0);
    }

    // What a piece captured (a request held for its answer, a timer's
    // owner) is let go on the queue's thread, never on the pool's.
    void heldObjectsLetGoOnTheQueuesThread()
    {
        auto ondeSolto = std::make_shared<QThread *>(nullptr);
        {
            TFairQueue fila(2, 2);
            bool feito = false;
            std::shared_ptr<int> preso(new int(0), [ondeSolto](int *p) {
                *ondeSolto = QThread::currentThread();
                delete p;
            });
            fila.run(QStringLiteral("A"), [preso = std::move(preso), &feito]() -> std::function<void()> {
                return [&feito] { feito = true; };
            });
            QTRY_VERIFY(feito);
            QTRY_VERIFY(*ondeSolto != nullptr);
        }
        QVERIFY2(*ondeSolto == QThread::currentThread(), "let go on a pool thread");
    }
};

QTEST_GUILESS_MAIN(tst_FilaJusta)
#include "tst_filajusta.moc"
