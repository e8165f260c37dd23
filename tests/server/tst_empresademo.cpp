#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList textos(FbTransaction &transacao, const QString &sql)
{
    FbStatement consulta(transacao, sql);
    consulta.open();
    QStringList lista;
    while (consulta.fetch())
        lista += consulta.value(0).toString().trimmed();
    return lista;
}

qint64 numero(FbTransaction &transacao, const QString &sql)
{
    return queryValue(transacao, sql).toLongLong();
}

} // namespace

// The demo company the stand-in server seeds.
class tst_EmpresaDemo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_pasta;
    std::unique_ptr<TStandInServer> m_empresa;

private slots:
    void initTestCase()
    {
        m_empresa = std::make_unique<TStandInServer>(m_pasta.filePath(u"empresa.fdb"_s));
        SemearEmpresaDemo(*m_empresa, u"DEMO"_s, u"DEMO"_s);
    }

    // Each query counts the rows that break one rule.
    void seededRowsHold_data()
    {
        QTest::addColumn<QString>("sql");
        const QList<std::pair<const char *, QString>> regras = {
            { "address's city outside the customer's region",
              u"SELECT COUNT(*) FROM ENDERECO E JOIN CLIENTE C ON C.ID_PESSOA = E.ID_PESSOA WHERE NOT EXISTS ("
              u"SELECT 1 FROM CIDADE_REGIAO CR JOIN CIDADE CI ON CI.CODCID = CR.CODCID WHERE CR.CODCID = E.CODCID "
              u"AND CR.ID_REGIAO = C.ID_REGIAO AND CR.BO_EXCECAO_CONTRATO = 'N')"_s },
            { "address without a street type",
              u"SELECT COUNT(*) FROM ENDERECO E WHERE NOT EXISTS (SELECT 1 FROM TIPO_LOGRADOURO T "
              u"WHERE T.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO)"_s },
            { "customer without one main address",
              u"SELECT COUNT(*) FROM CLIENTE C WHERE (SELECT COUNT(*) FROM ENDERECO E WHERE E.ID_PESSOA = C.ID_PESSOA "
              u"AND E.BO_ENDERECO_PRINCIPAL = 'S') <> 1"_s },
            { "planned customer missing",
              u"SELECT COUNT(*) FROM ROTAPLANEJAMENTO R WHERE NOT EXISTS (SELECT 1 FROM CLIENTE C "
              u"WHERE C.ID_PESSOA = R.ID_PESSOA)"_s },
            { "CNPJ repeated", u"SELECT COUNT(*) - COUNT(DISTINCT CNPJ) FROM CLIENTE"_s },
            { "name repeated", u"SELECT COUNT(*) - COUNT(DISTINCT RAZAO_SOCIAL) FROM CLIENTE"_s },
            { "route order repeated", u"SELECT COUNT(*) - COUNT(DISTINCT NR_ROTEIRO) FROM ROTAPLANEJAMENTO"_s },
            { "no address in SAO PAULO",
              u"SELECT IIF(EXISTS (SELECT 1 FROM ENDERECO E JOIN CIDADE C ON C.CODCID = E.CODCID "
              u"WHERE C.DS_CIDADE = 'SAO PAULO' AND C.SIGLA = 'SP'), 0, 1) FROM RDB$DATABASE"_s },
        };
        for (const auto &[regra, sql] : regras)
            QTest::newRow(regra) << sql;
    }

    void seededRowsHold()
    {
        QFETCH(QString, sql);
        FbTransaction leitura(m_empresa->database());
        QCOMPARE(numero(leitura, sql), qint64(0));
    }

    // A client receives only the tables whose date is set.
    void everyTableWithRowsIsDated()
    {
        FbTransaction leitura(m_empresa->database());
        const QStringList semData
            = textos(leitura, u"SELECT DS_NOME FROM TABELA_SINCRONISMO WHERE DT_SINCRONISMO IS NULL"_s);
        for (const QString &tabela : semData)
            QVERIFY2(numero(leitura, u"SELECT COUNT(*) FROM "_s + tabela) == 0, qPrintable(tabela));
    }
};

QTEST_GUILESS_MAIN(tst_EmpresaDemo)
#include "tst_empresademo.moc"
