#include "Journey.h"
#include "client/backoffice/ComposicaoCarga.h"
#include "client/shell/Menu.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "support/MessageAnswers.h"
#include "updater/Instalacao.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

// J22: a load composed and not released when an update comes. The updater's
// warning names it; the update sets the database aside and the new client
// starts on a database of its own; the guide's way back (quit, move the new
// file aside, rename the one set aside back, start, log in, "Conectar", then
// "Sincronizar") brings the load back as it was, still to be released, and
// the company received none of it.
class tst_J22VoltaAtualizacao : public QObject
{
    Q_OBJECT

    static void entrarNaRegiao(Journey &j)
    {
        j.whenOpens(u"FEntrada"_s, [](FormDriver &entrada) {
            entrada.key(u"edRegiao"_s, Qt::Key_F5); // the list opens
            entrada.key(u"edRegiao"_s, Qt::Key_PageDown);
            entrada.key(u"edRegiao"_s, Qt::Key_F5);
            entrada.type(u"edSenha"_s, u"DEMO"_s);
            entrada.click(u"btnOk"_s);
        });
    }

private slots:
    void loadComesBackByTheGuide()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        TFComposicaoCarga *tela = j.composeLoad();
        QVERIFY(tela);
        QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
        const QString carga = u"SELECT C.ID_COMPOSICAOCARGA || '/' || C.ID_SINCRONISMO || '/' || (SELECT COUNT(*) "
                              "FROM COMPOSICAOCARGAPEDIDO P WHERE P.ID_COMPOSICAOCARGA = C.ID_COMPOSICAOCARGA) "
                              "FROM COMPOSICAOCARGA C"_s;
        const QString composta = j.clientValue(carga).toString();
        QVERIFY2(composta.endsWith(u"/1/2"_s), qPrintable(composta));
        const QPointer<TFComposicaoCarga> aberta = tela;
        janela->close();
        QVERIFY(Journey::waitUntil([&aberta] { return aberta.isNull(); }));
        j.quit();

        // The update: warned of the load, it sets the database aside.
        const TInstalacao instalacao(QFileInfo(j.programFile(u"versaoEmUso.txt"_s)).absolutePath() + u'/');
        const auto versao = QNVersion::parse(instalacao.LerVersaoInstalada());
        QVERIFY(versao);
        const QString reservado = instalacao.BancoReservado(*versao);
        const TInstalacao::TPendentes pendentes = instalacao.Pendentes();
        QCOMPARE(TInstalacao::AvisoPendentes(pendentes, reservado),
                 u"Existe 1 composição de carga não liberada. A atualização guarda esses dados em \"%1\", que o "
                 "novo programa não abre; para recuperá-los, siga a seção \"Recuperar os dados guardados por uma "
                 "atualização\" do guia (docs/GUIDE.md)."_s.arg(reservado));
        QVERIFY(QFile::rename(instalacao.Banco(), reservado));

        // The new client, on a database of its own: no region to log in to yet.
        j.whenOpens(u"FEntrada"_s, [](FormDriver &entrada) { entrada.click(u"btnOk"_s); });
        QVERIFY(j.start());
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM COMPOSICAOCARGA"_s).toInt(), 0);

        // The guide's way back.
        j.quit();
        QVERIFY(QFile::rename(instalacao.Banco(), j.programFile(u"BANCODADOS/TAVIMOR-NOVO.GDB"_s)));
        QVERIFY(QFile::rename(reservado, instalacao.Banco()));
        entrarNaRegiao(j);
        QVERIFY(j.start());
        QVERIFY(j.synchronise([](FormDriver &sincronismo) {
            // grey until "Conectar" connects
            QVERIFY(!sincronismo.widget(u"btnSincronizar"_s)->isEnabled());
        }));
        QCOMPARE(j.clientValue(carga).toString(), composta);
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM COMPOSICAOCARGA"_s).toInt(), 0);

        // and "Composição de carga" lists it, to be released
        QVERIFY(j.trigger(u"actFormacaoCarga"_s));
        janela = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janela);
        tela = qobject_cast<TFComposicaoCarga *>(janela->widget());
        QVERIFY(tela);
        QTRY_VERIFY(tela->dados().TComposicaoCarga().isActive());
        QVERIFY(
            tela->dados().TComposicaoCarga().locate(u"ID_COMPOSICAOCARGA", composta.section(u'/', 0, 0).toLongLong()));
        janela->close();
    }
};

QTEST_MAIN(tst_J22VoltaAtualizacao)
#include "tst_j22voltaatualizacao.moc"
