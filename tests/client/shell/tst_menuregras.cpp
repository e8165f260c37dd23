/*
 * Runs the menu's guard check against a table of situations and compares the refusal and its text
 * with the expected ones. Each row of guards_data names an action and sets what is open, the
 * login, the route and the password answer; guards turns that row into a TEstadoMenu with counting
 * callbacks and passes it to VerificarGuardas. Two more tests pin the wording of the missing-route
 * message and the shape of the entry table.
 */
#include "client/shell/MenuRegras.h"

#include <QTest>

using namespace MenuRegras;

// Makes the enum a metatype, the form in which the test table carries the "recusa" column.
Q_DECLARE_METATYPE(MenuRegras::TRecusa)

class tst_MenuRegras : public QObject
{
    Q_OBJECT

private slots:
    void guards_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QStringList>("abertos");
        QTest::addColumn<bool>("logado");
        QTest::addColumn<bool>("rota");
        QTest::addColumn<bool>("senha");
        QTest::addColumn<TRecusa>("recusa");
        QTest::addColumn<QString>("texto");

        // Must stay equal to the date guards() puts in estado.Hoje, because semRota is built from
        // it and compared as whole text.
        const QDate hoje(2024, 3, 5);
        const QStringList nenhum;
        // Written in lower case on purpose of the match: the Localiza_Form callback in guards()
        // ignores case, so this row value also answers for a form asked as FPessoa.
        const QStringList pessoa{ u"fpessoa"_qs };
        const QString emUso = MensagemEmUso();
        const QString semRota = MensagemSemRota(hoje);
        const QString naoLogado = MensagemNaoLogado();

        // The people register open: the other exclusive entries and the
        // synchronisation refuse, each with its text.
        for (const char *acao : { "actClientes", "actHistoricoCliente", "actAtendimento", "actFormacaoCarga",
                                  "actMensagens", "actSuporte", "actVerificarAtualizacao" })
            QTest::addRow("in use: %s", acao)
                << QString::fromLatin1(acao) << pessoa << true << true << true << TRecusa::Mensagem << emUso;
        QTest::newRow("in use: synchronisation") << u"actSincronismo"_qs << pessoa << true << true << true
                                                 << TRecusa::Mensagem << MensagemEmUsoSincronismo();
        QTest::newRow("own name only: price table opens beside the register")
            << u"actTabelaPrecos"_qs << pessoa << true << true << true << TRecusa::Nenhuma << QString();
        QTest::newRow("own name: second receivables")
            << u"actConsultaDupllicatas"_qs << QStringList{ u"FContasReceber"_qs } << true << true << true
            << TRecusa::Mensagem << emUso;
        QTest::newRow("customer search opens whatever is open")
            << u"actConsultaCadastroCliente"_qs << QStringList{ u"FPessoa"_qs, u"FContasReceber"_qs } << true << true
            << true << TRecusa::Nenhuma << QString();

        // Not logged in.
        for (const char *acao : { "actClientes", "actTabelaPrecos", "actRelatorioClientes", "actVerificarAtualizacao" })
            QTest::addRow("not logged: %s", acao)
                << QString::fromLatin1(acao) << nenhum << false << true << true << TRecusa::NaoLogado << naoLogado;
        // The route is false here as well, so these rows show that neither a missing login nor a
        // missing route stops the three entries.
        for (const char *acao : { "actRelatorioDuplicatas", "actRelatorioComprasClientes", "actSincronismo" })
            QTest::addRow("no login needed: %s", acao)
                << QString::fromLatin1(acao) << nenhum << false << false << true << TRecusa::Nenhuma << QString();

        // Route of today.
        QTest::newRow("no route refuses the loads")
            << u"actFormacaoCarga"_qs << nenhum << true << false << true << TRecusa::Mensagem << semRota;
        QTest::newRow("no route refuses the messages")
            << u"actMensagens"_qs << nenhum << true << false << true << TRecusa::Mensagem << semRota;
        QTest::newRow("no route: customers still open")
            << u"actClientes"_qs << nenhum << true << false << true << TRecusa::Nenhuma << QString();

        // Access password first: cancelled, nothing else is said.
        QTest::newRow("access password cancelled")
            << u"actRelatorioComissaoVendas"_qs << nenhum << false << true << false << TRecusa::Silenciosa << QString();
        // With the row above this fixes the order: both are logged out, yet a cancelled password
        // ends silently and only a given one reaches the login refusal.
        QTest::newRow("access password given, then logged")
            << u"actVolumeNegocio"_qs << nenhum << false << true << true << TRecusa::NaoLogado << naoLogado;
    }

    void guards()
    {
        QFETCH(QString, acao);
        QFETCH(QStringList, abertos);
        QFETCH(bool, logado);
        QFETCH(bool, rota);
        QFETCH(bool, senha);

        // A misspelt action in the table gives no entry and stops here, before the pointer is
        // used.
        const TEntradaMenu *entrada = Entrada(acao);
        QVERIFY(entrada);
        int perguntasSenha = 0;
        int rotasAtualizadas = 0;
        TEstadoMenu estado;
        // The callbacks count their calls, so the test sees which questions were asked as well as
        // the answer.
        estado.SolicitarSenhaAcesso = [&] {
            ++perguntasSenha;
            return senha;
        };
        estado.Localiza_Form = [&](const QString &nome) {
            for (const QString &aberto : abertos) {
                if (aberto.compare(nome, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
        estado.Logado = logado;
        estado.ValidaRotaRegiao = [&] {
            ++rotasAtualizadas;
            return rota;
        };
        estado.Hoje = QDate(2024, 3, 5);

        const TResultadoGuardas resultado = VerificarGuardas(*entrada, estado);
        QTEST(resultado.Recusa, "recusa");
        QTEST(resultado.Texto, "texto");
        // An entry with a password asks for it exactly once even when a later guard refuses; the
        // others never ask.
        QCOMPARE(perguntasSenha, entrada->SenhaAcesso ? 1 : 0);
        // The route is refreshed only by entries that use it and reach it.
        if (entrada->Rota == TRota::Nenhuma || !logado || resultado.Recusa == TRecusa::Silenciosa)
            QCOMPARE(rotasAtualizadas, 0);
    }

    // Day and month are padded to two digits: 5 March 2024 is written 05/03/2024.
    void noRouteTextCarriesToday()
    {
        QCOMPARE(MensagemSemRota(QDate(2024, 3, 5)),
                 u"Não existe planejamento de rota para a data de início deste cadastro 05/03/2024, realize a "
                 "atualização dos dados."_qs);
    }

    void entriesAreUniqueAndTabbed()
    {
        QSet<QString> acoes;
        // A list, not a set, so the comparison below also fixes the order in which the tabs first
        // appear.
        QStringList abas;
        for (const TEntradaMenu &entrada : Entradas()) {
            QVERIFY2(!acoes.contains(entrada.Acao), qPrintable(entrada.Acao));
            acoes.insert(entrada.Acao);
            if (!abas.contains(entrada.Aba))
                abas << entrada.Aba;
        }
        QCOMPARE(abas, (QStringList{ u"Comercial"_qs, u"Consultas"_qs, u"Relatórios"_qs, u"Suporte"_qs }));
        // Adding or removing an entry means changing this number too.
        QCOMPARE(Entradas().size(), 28);
    }
};

QTEST_GUILESS_MAIN(tst_MenuRegras)
#include "tst_menuregras.moc"
