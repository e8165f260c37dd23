#include "client/backoffice/EnderecosCliente.h"
#include "client/backoffice/PessoaDados.h"
#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "client/sales/PessoaHistoricoDados.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportPreview.h"
#include "support/ScreenTestContext.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A customer with an address, a contact, phones of each kind, the summary
// of his sales and a representative's commission.
void semear(ScreenTestContext &db)
{
    for (const QString &sql : {
             u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4202404', 'BLUMENAU', 'SC', 'BR')"_s,
             u"INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA')"_s,
             u"INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, CNPJ) "
             u"VALUES (10, 'JURIDICA', 'MOVEIS SILVA', '12345678000195')"_s,
             u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, CEP, CODCID, "
             u"BO_ENDERECO_PRINCIPAL, BO_ENDERECO_ENTREGA, TP_STATUS) "
             u"VALUES (100, 10, 1, 'XV DE NOVEMBRO', '89010000', '4202404', 'S', 'S', 'ATIVO')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE) "
             u"VALUES (1, 100, '47999990037', 'COMERCIAL')"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE) "
             u"VALUES (2, 100, '113322110', 'CELULAR')"_s,
             u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (5, 'ANA')"_s,
             u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (5, 10)"_s,
             u"INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO, TP_TELEFONE) "
             u"VALUES (3, 5, '4733221100', 'RESIDENCIAL')"_s,
             u"INSERT INTO CLIENTERESUMO (ID_PESSOA, NR_NF_ULTIMA_VENDA, DT_NF_ULTIMA_VENDA, VL_NF_ULTIMA_VENDA) "
             u"VALUES (10, 4512, '2026-12-03 10:30:00', 32472.9)"_s,
             u"INSERT INTO COMISSAO (ID_COMISSAO, ID_EMPRESA, ID_FILIAL, DT_INICIAL, DT_FINAL, VL_BASE, VL_COMISSAO, "
             u"VL_12AVOS, VL_IR, ID_PESSOA, RAZAO_SOCIAL) VALUES (1, 1, 1, '2026-11-01', '2026-11-30', 10000, "
             u"500, 41.67, 75, 20, 'CARLOS REPRESENTANTE')"_s,
         })
        db.run(sql);
}

// The rows a grid over the dataset shows in these columns, a row's cells
// joined by " | ".
QStringList linhas(DataSet &dados, const QStringList &colunas)
{
    DataSource fonte(&dados);
    DataSetModel modelo(&fonte);
    QList<DataSetModelColumn> lista;
    for (const QString &coluna : colunas)
        lista.append({ coluna, {} });
    modelo.setColumns(lista);
    while (modelo.canFetchMore({}))
        modelo.fetchMore({});
    QStringList linhas;
    for (int linha = 0; linha < modelo.rowCount(); ++linha) {
        QStringList celulas;
        for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
            celulas << modelo.index(linha, coluna).data().toString();
        linhas << celulas.join(u" | "_s);
    }
    return linhas;
}

} // namespace

// How the same columns look on every screen that shows them: phones in one
// layout, phone types and keys as stored, dates and money by the column,
// CSV headers as the printout captions them.
class tst_ApresentacaoColunas : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    std::unique_ptr<TPessoaDados> m_cadastro;
    std::unique_ptr<TPessoaHistoricoDados> m_historico;
    std::vector<std::unique_ptr<QueryDataSet>> m_consultas;

    QueryDataSet &consulta(const QString &sql, const char *parametro, qint64 valor)
    {
        auto &dados = m_consultas.emplace_back(std::make_unique<QueryDataSet>());
        dados->setTransaction(&m_db->context.transaction());
        dados->setSql(sql);
        dados->paramByName(QString::fromLatin1(parametro)).setValue(valor);
        dados->open();
        return *dados;
    }

    // The dataset the named grid shows.
    DataSet &grade(const QString &nome)
    {
        if (nome == u"Clientes: endereço")
            return m_cadastro->TEnderecoTelefone();
        if (nome == u"Clientes: contato")
            return m_cadastro->TContatoTelefone();
        if (nome == u"Histórico: endereço")
            return m_historico->TEnderecoTelefone();
        if (nome == u"Histórico: contato")
            return m_historico->TContatoTelefone();
        if (nome == u"Histórico: resumo")
            return m_historico->TResumoCliente();
        if (nome == u"Pedido: local de entrega")
            return consulta(EnderecosCliente::SqlTelefones(u"ID_ENDERECO"_s), "PID_ENDERECO", 100);
        if (nome == u"Visualizar pedido: telefones")
            return consulta(VisualizarPedidoRegras::SqlTelefones(), "PID_ENDERECO", 100);
        if (nome == u"Visualizar pedido: cliente")
            return consulta(VisualizarPedidoRegras::SqlEnderecoCliente(), "PID_PESSOA", 10);
        if (nome == u"Histórico: cliente")
            return m_historico->TCliente();
        qFatal("no grid %s", qPrintable(nome));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        semear(*m_db);
        m_cadastro = std::make_unique<TPessoaDados>(m_db->context, [] { return 10.0; });
        QVERIFY(m_cadastro->AbrirCliente(10));
        for (QueryDataSet *lista : m_cadastro->Detalhes())
            lista->open();
        m_historico = std::make_unique<TPessoaHistoricoDados>(m_db->context);
        QVERIFY(m_historico->CarregarCliente(10));
    }
    void cleanup()
    {
        m_consultas.clear();
        m_historico.reset();
        m_cadastro.reset();
        m_db.reset();
    }

    void linhasDasGrades_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QStringList>("colunas");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList telefone{ u"ID_TELEFONE"_s, u"TP_TELEFONE"_s, u"NUMERO"_s };
        const QStringList doEndereco{ u"2 | CELULAR | (11)3322-110"_s, u"1 | COMERCIAL | (47)9999-90037"_s };
        const QStringList emOrdem{ doEndereco[1], doEndereco[0] };
        const QStringList doContato{ u"3 | RESIDENCIAL | (47)3322-1100"_s };
        QTest::newRow("Clientes: address phones") << u"Clientes: endereço"_s << telefone << doEndereco;
        QTest::newRow("Clientes: contact phones") << u"Clientes: contato"_s << telefone << doContato;
        QTest::newRow("order: delivery phones") << u"Pedido: local de entrega"_s << telefone << emOrdem;
        QTest::newRow("order view: phones") << u"Visualizar pedido: telefones"_s << telefone << emOrdem;
        QTest::newRow("history: address phones") << u"Histórico: endereço"_s << telefone << emOrdem;
        QTest::newRow("history: contact phones") << u"Histórico: contato"_s << telefone << doContato;
        QTest::newRow("order view: customer's address")
            << u"Visualizar pedido: cliente"_s << QStringList{ u"DS_LOGRADOURO"_s, u"CEP"_s, u"NR_TELEFONE"_s }
            << QStringList{ u"XV DE NOVEMBRO | 89010-000 | (47)9999-90037"_s };
        QTest::newRow("history: last sale")
            << u"Histórico: resumo"_s
            << QStringList{ u"NR_NF_ULTIMA_VENDA"_s, u"DT_NF_ULTIMA_VENDA"_s, u"VL_NF_ULTIMA_VENDA"_s }
            << QStringList{ u"4512 | 03/12/2026 | 32.472,90"_s };
        QTest::newRow("history: customer") << u"Histórico: cliente"_s << QStringList{ u"RAZAO_SOCIAL"_s, u"CNPJ"_s }
                                           << QStringList{ u"MOVEIS SILVA | 12.345.678/0001-95"_s };
    }
    void linhasDasGrades()
    {
        QFETCH(QString, grade);
        QFETCH(QStringList, colunas);
        QFETCH(QStringList, esperadas);
        QCOMPARE(linhas(this->grade(grade), colunas), esperadas);
    }

    // The typing masks the register's phone grids give: the number's, never
    // its type's or key's.
    void mascarasDeDigitacao()
    {
        for (DataSet *dados : { &m_cadastro->TEnderecoTelefone(), &m_cadastro->TContatoTelefone() }) {
            QCOMPARE(dados->fieldByName(u"NUMERO").editMask(), u"(99)9999-99999;0;_"_s);
            QCOMPARE(dados->fieldByName(u"TP_TELEFONE").editMask(), QString());
            QCOMPARE(dados->fieldByName(u"ID_TELEFONE").editMask(), QString());
        }
    }

    // "Exportar CSV" of the commission printout: its printed fields under
    // the printout's captions.
    void csvDaComissao()
    {
        QueryDataSet &comissao = consulta(RelatoriosRegras::ComissaoSQL(), "PID_REPRESENTANTE", 20);
        const report::Report relatorio = RelatoriosLayout::Comissao(&comissao);
        DataSource fonte(&comissao);
        DataSetModel modelo(&fonte);
        modelo.setColumns(report::printedColumns(relatorio));
        const QByteArray csv = report::reportCsv(modelo);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(csv.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts),
                 (QStringList{ u"REPRESENTANTE;PERIODO;PERIODO;VL. COMISSÃO;12 AVOS;I.R.;TOTAL"_s,
                               u"CARLOS REPRESENTANTE;01/11/2026;30/11/2026;500,00;41,67;75,00;466,67"_s }));
    }
};

QTEST_MAIN(tst_ApresentacaoColunas)
#include "tst_apresentacaocolunas.moc"
