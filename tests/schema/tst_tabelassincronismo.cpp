/*
 * Checks the catalogue of synchronised tables and the export order: their sizes, the fields an
 * exported table must fill, the place of dependent tables, the lookup by name and the validator's
 * messages. The tests build what they need afresh from MontarTabelasSincronismo and
 * MontarOrdemExportacao, so a change made in one does not reach another. The first test expects no
 * message for the untouched catalogue, and the last spoils one table and expects exactly the
 * messages for that damage.
 */
#include "schema/TabelasSincronismo.h"

#include <QSet>
#include <QTest>

class tst_TabelasSincronismo : public QObject
{
    Q_OBJECT
private slots:
    void catalogoCompleto();
    void ordemRespeitaDependencias();
    // Qt Test pairs a slot with the one of the same name plus _data: localizar_data fills the
    // table of cases, then localizar runs once for each row. autoVerificacao works the same way.
    void localizar_data();
    void localizar();
    void autoVerificacao_data();
    void autoVerificacao();
};

void tst_TabelasSincronismo::catalogoCompleto()
{
    const QList<TSyncronismTable> tabelas = MontarTabelasSincronismo();
    const QStringList ordem = MontarOrdemExportacao();
    QCOMPARE(tabelas.size(), 73);
    QCOMPARE(ordem.size(), 21);
    QSet<QString> nomes;
    int importa = 0, exporta = 0, ambos = 0;
    for (const TSyncronismTable &tabela : tabelas) {
        nomes.insert(tabela.TableName);
        importa += !tabela.ImportActionName.isEmpty();
        exporta += !tabela.ExportActionName.isEmpty();
        ambos += !tabela.ImportActionName.isEmpty() && !tabela.ExportActionName.isEmpty();
        // The two emptiness flags must agree, so this fails both for an export without a
        // synchronism column and for a column without an export.
        QCOMPARE(tabela.ColumnSyncronism.isEmpty(), tabela.ExportActionName.isEmpty());
        // value(0) gives an empty string for an empty list, so a table without export columns
        // fails the comparison instead of reading out of range.
        if (!tabela.ExportActionName.isEmpty())
            QCOMPARE(tabela.ColumnsToExport.value(0), QStringLiteral("${PID_EQUIPAMENTO}"));
    }
    // As many distinct names as entries means that none is repeated. The counts that follow close
    // as well: 70 + 21 - 18 = 73, so no table lacks both actions.
    QCOMPARE(nomes.size(), 73);
    QCOMPARE(importa, 70);
    QCOMPARE(exporta, 21);
    QCOMPARE(ambos, 18);
    QVERIFY(ValidarTabelasSincronismo(tabelas, ordem).isEmpty());
    const TSyncronismTable imagem
        = LocalizarTabelaSincronismo(tabelas, QStringLiteral("ASSISTENCIA_MAPEAMENTO_IMAGEM"));
    QCOMPARE(imagem.BlobsToImport.size(), 1);
    QVERIFY(imagem.ExportActionName.isEmpty());
    QVERIFY(LocalizarTabelaSincronismo(tabelas, QStringLiteral("COMPOSICAOCARGA")).ImportActionName.isEmpty());
}

void tst_TabelasSincronismo::ordemRespeitaDependencias()
{
    // A table whose export columns carry another sent table's key goes after it.
    const QStringList ordem = MontarOrdemExportacao();
    const QList<std::pair<QString, QString>> antes = {
        { "CLIENTE", "ENDERECO" },
        { "CONTATO", "TELEFONE" },
        { "ATENDIMENTO", "PEDIDO" },
        { "PEDIDO", "PEDIDO_ITEM" },
        { "PEDIDO_ITEM", "PEDIDO_ITEM_DERIVACAO" },
        { "COMPOSICAOCARGA", "COMPOSICAOCARGAPEDIDO" },
        { "MENSAGEM", "MENSAGEM_DESTINO" },
        { "MENSAGEM", "ANEXO" },
    };
    for (const auto &[primeira, depois] : antes)
        QVERIFY2(ordem.indexOf(primeira) < ordem.indexOf(depois), qPrintable(primeira + " / " + depois));
}

void tst_TabelasSincronismo::localizar_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("colunas");
    QTest::addColumn<bool>("encontra");
    QTest::newRow("exato") << "CLIENTE" << 23 << true;
    // The lookup tells capitals from small letters, and a miss gives back a default-constructed
    // entry, which localizar compares field by field through operator==.
    QTest::newRow("minusculas") << "cliente" << 0 << false;
    QTest::newRow("vazio") << "" << 0 << false;
    QTest::newRow("desconhecida") << "RPFILTRO" << 0 << false;
}

void tst_TabelasSincronismo::localizar()
{
    QFETCH(QString, nome);
    QFETCH(int, colunas);
    QFETCH(bool, encontra);
    const TSyncronismTable tabela = LocalizarTabelaSincronismo(MontarTabelasSincronismo(), nome);
    QCOMPARE(tabela.ColumnsToExport.size(), colunas);
    QCOMPARE(!tabela.TableName.isEmpty(), encontra);
    if (!encontra)
        QVERIFY(tabela == TSyncronismTable());
}

void tst_TabelasSincronismo::autoVerificacao_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("estraga");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("fora da ordem") << "PEDIDOEMAIL"
                                   << "ordem"
                                   << QStringList{ "Não foi definida a ordem de exportação para a tabela PEDIDOEMAIL" };
    QTest::newRow("sem colunas e sem rotulo")
        << "PEDIDO"
        << "colunas+rotulo"
        << QStringList{ "Não foram definidas as colunas a serem exportadas para a tabela PEDIDO",
                        "Não foi definido o DisplayLabel para a tabela PEDIDO" };
    QTest::newRow("sem coluna de sincronismo")
        << "ANEXO"
        << "sincronismo" << QStringList{ "Não foi definida a coluna de sincronismo para a tabela ANEXO" };
}

void tst_TabelasSincronismo::autoVerificacao()
{
    QFETCH(QString, tabela);
    QFETCH(QString, estraga);
    QFETCH(QStringList, mensagens);
    QList<TSyncronismTable> tabelas = MontarTabelasSincronismo();
    QStringList ordem = MontarOrdemExportacao();
    for (TSyncronismTable &entrada : tabelas) {
        if (entrada.TableName != tabela)
            continue;
        // The damage is searched for by substring, so "colunas+rotulo" spoils both fields of the
        // same entry.
        if (estraga.contains("colunas"))
            entrada.ColumnsToExport.clear();
        if (estraga.contains("rotulo"))
            entrada.DisplayLabel.clear();
        if (estraga.contains("sincronismo"))
            entrada.ColumnSyncronism.clear();
    }
    if (estraga == "ordem")
        ordem.removeAll(tabela);
    // The whole list is compared, so an extra message or another order fails too: PEDIDO must
    // report its columns before its label.
    QCOMPARE(ValidarTabelasSincronismo(tabelas, ordem), mensagens);
}

QTEST_GUILESS_MAIN(tst_TabelasSincronismo)
#include "tst_tabelassincronismo.moc"
