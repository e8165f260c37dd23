#include "qn/security/QNChaveiro.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The keyring's jobs wait for its answer without acting on what the user
// does meanwhile.
class tst_QNChaveiro : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No keyring of this session is touched: the job ends on its error.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavimor-test-bus");
    }

    // A click given while a job waits runs nothing, then or once it is over.
    void cliqueDuranteAEsperaNaoFazNada_data()
    {
        QTest::addColumn<int>("operacao");
        QTest::newRow("read") << 0;
        QTest::newRow("write") << 1;
        QTest::newRow("delete") << 2;
    }

    void cliqueDuranteAEsperaNaoFazNada()
    {
        QFETCH(int, operacao);
        QPushButton botao(u"Sincronizar"_s);
        botao.show();
        QVERIFY(QTest::qWaitForWindowActive(&botao));
        int cliques = 0;
        connect(&botao, &QPushButton::clicked, this, [&cliques] { ++cliques; });
        bool clicado = false;
        QTimer::singleShot(0, &botao, [&] {
            QTest::mouseClick(&botao, Qt::LeftButton);
            QTest::keyClick(&botao, Qt::Key_Space);
            clicado = true;
        });
        std::unique_ptr<QKeychain::Job> job;
        if (operacao == 0) {
            job = std::make_unique<QKeychain::ReadPasswordJob>(u"tst_qnchaveiro"_s);
        } else if (operacao == 1) {
            auto escrita = std::make_unique<QKeychain::WritePasswordJob>(u"tst_qnchaveiro"_s);
            escrita->setTextData(u"SEGREDO"_s);
            job = std::move(escrita);
        } else {
            job = std::make_unique<QKeychain::DeletePasswordJob>(u"tst_qnchaveiro"_s);
        }
        QVERIFY(QNChaveiro::Executar(*job, u"CHAVE"_s) != QKeychain::NoError);
        QVERIFY(clicado); // given during the wait
        QCoreApplication::processEvents();
        QCOMPARE(cliques, 0);
        // Once the wait is over, a click works.
        QTest::mouseClick(&botao, Qt::LeftButton);
        QCOMPARE(cliques, 1);
    }
};

QTEST_MAIN(tst_QNChaveiro)
#include "tst_qnchaveiro.moc"
