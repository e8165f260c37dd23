#include "client/shell/BancoDados.h"
#include "client/shell/SchemaExpectation.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString texto(std::string_view valor)
{
    return QString::fromLatin1(valor.data(), qsizetype(valor.size()));
}

// Every row of a query, each value as text (NULL as empty).
QList<QStringList> linhas(FbTransaction &transacao, const QString &sql)
{
    FbStatement consulta(transacao, sql);
    consulta.open();
    QList<QStringList> resultado;
    while (consulta.fetch()) {
        QStringList linha;
        for (int i = 0; i < consulta.columnCount(); ++i)
            linha += consulta.isNull(i) ? QString() : consulta.getString(i).trimmed();
        resultado += linha;
    }
    return resultado;
}

// The column type as a DDL text, from RDB$FIELDS' type, sub-type, precision,
// scale and length.
QString tipoColuna(const QStringList &campo)
{
    const int tipo = campo[0].toInt();
    const int subtipo = campo[1].toInt();
    const QString precisao = campo[2];
    const QString escala = QString::number(-campo[3].toInt());
    const QString tamanho = campo[4];
    const bool inteiro = tipo == 7 || tipo == 8 || tipo == 16;
    if (inteiro && subtipo == 1)
        return QStringLiteral("NUMERIC(%1,%2)").arg(precisao, escala);
    if (inteiro && subtipo == 2)
        return QStringLiteral("DECIMAL(%1,%2)").arg(precisao, escala);
    switch (tipo) {
    case 7:
        return QStringLiteral("SMALLINT");
    case 8:
        return QStringLiteral("INTEGER");
    case 16:
        return QStringLiteral("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        return QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(tamanho);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(tamanho);
    case 261:
        return subtipo == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB SUB_TYPE BINARY");
    }
    return QStringLiteral("type %1").arg(tipo);
}

// One column as one line of text, so a table compares in one QCOMPARE.
QString descreverColuna(const QString &nome, const QString &tipo, bool obrigatoria, const QString &padrao)
{
    QString descricao = nome + u' ' + tipo;
    if (obrigatoria)
        descricao += QStringLiteral(" NOT NULL");
    if (!padrao.isEmpty())
        descricao += QStringLiteral(" DEFAULT ") + padrao;
    return descricao;
}

struct Tabela
{
    QStringList colunas;
    QString chave; // constraint name
    QStringList colunasChave;
};

} // namespace

class tst_Schema : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<TBancoDados> m_banco;
    QStringList m_mensagens;

    FbTransaction &transacao() { return m_banco->SessaoInterbase().defaultTransaction(); }

    // Every user table of the database, in the order it was created.
    QStringList tabelasCriadas()
    {
        QStringList nomes;
        for (const QStringList &linha :
             linhas(transacao(),
                    QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                   "ORDER BY RDB$RELATION_ID")))
            nomes += linha[0];
        return nomes;
    }

    QHash<QString, Tabela> tabelasDoCatalogo()
    {
        QHash<QString, Tabela> tabelas;
        const QList<QStringList> colunas = linhas(
            transacao(),
            QStringLiteral("SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
                           "F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, F.RDB$CHARACTER_LENGTH, RF.RDB$NULL_FLAG, "
                           "RF.RDB$DEFAULT_SOURCE, F.RDB$CHARACTER_SET_ID "
                           "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                           "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                           "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"));
        for (const QStringList &coluna : colunas) {
            const QString tipo = tipoColuna(coluna.mid(2, 5));
            const bool texto = tipo.startsWith(QStringLiteral("VARCHAR")) || tipo.startsWith(QStringLiteral("CHAR"));
            // Text columns use the database character set, ISO8859_1 (21).
            const QString tipoCompleto
                = texto && coluna[9] != QStringLiteral("21") ? tipo + QStringLiteral(" CHARSET ") + coluna[9] : tipo;
            QString padrao = coluna[8];
            padrao.remove(0, padrao.startsWith(QStringLiteral("DEFAULT "), Qt::CaseInsensitive) ? 8 : 0);
            tabelas[coluna[0]].colunas
                += descreverColuna(coluna[1], tipoCompleto, coluna[7] == QStringLiteral("1"), padrao.trimmed());
        }
        const QList<QStringList> chaves
            = linhas(transacao(),
                     QStringLiteral("SELECT C.RDB$RELATION_NAME, C.RDB$CONSTRAINT_NAME, S.RDB$FIELD_NAME "
                                    "FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                                    "C.RDB$INDEX_NAME "
                                    "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                    "ORDER BY C.RDB$RELATION_NAME, S.RDB$FIELD_POSITION"));
        for (const QStringList &chave : chaves) {
            Tabela &tabela = tabelas[chave[0]];
            tabela.chave = chave[1];
            tabela.colunasChave += chave[2];
        }
        return tabelas;
    }

private slots:
    void initTestCase()
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pasta->isValid());
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_pasta->path()));
        m_banco = std::make_unique<TBancoDados>(TServicosBancoDados{
            [this](TTipoMensagem, const QString &texto) { m_mensagens += texto; },
            [] { return std::optional<TConfiguracaoBancoDados>(); },
        });
        QVERIFY(m_banco->ConectarBancoDados());
        QCOMPARE(m_mensagens, QStringList());
        QVERIFY(QFile::exists(m_pasta->filePath(QStringLiteral("BANCODADOS/TAVIMOR.GDB"))));
    }

    void cleanupTestCase()
    {
        m_banco.reset();
        m_pasta.reset();
    }

    void databaseParameters()
    {
        const QList<QStringList> banco = linhas(
            transacao(),
            QStringLiteral("SELECT M.MON$SQL_DIALECT, M.MON$PAGE_SIZE, D.RDB$CHARACTER_SET_NAME, M.MON$FORCED_WRITES, "
                           "M.MON$SWEEP_INTERVAL, M.MON$RESERVE_SPACE FROM MON$DATABASE M CROSS JOIN RDB$DATABASE D"));
        QCOMPARE(banco,
                 QList<QStringList>({ { QStringLiteral("3"), QStringLiteral("4096"), QStringLiteral("ISO8859_1"),
                                        QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("1") } }));
    }

    void tablesInScriptOrderPlusTheComplementaryOnes()
    {
        QStringList esperadas;
        for (const SchemaExpectation::Table &tabela : SchemaExpectation::kTables)
            esperadas += texto(tabela.name);
        const QStringList complementares
            = { QStringLiteral("RPDICFIELDS"),    QStringLiteral("RPCONSULTA"),    QStringLiteral("RPCONSULTACAMPOS"),
                QStringLiteral("PLUVAN_TABELAS"), QStringLiteral("TBCIDADES"),     QStringLiteral("TBPRODUTOS"),
                QStringLiteral("TBCORES"),        QStringLiteral("TBCLIENTES"),    QStringLiteral("TBCLIENTESCONT"),
                QStringLiteral("VDPEDIDOS"),      QStringLiteral("VDPEDIDOSPRO"),  QStringLiteral("VDPEDIDOSCOR"),
                QStringLiteral("TBCOMPOSICAO"),   QStringLiteral("TBCOMPOSPEDI"),  QStringLiteral("TBASSISTENCIAS"),
                QStringLiteral("RPCONSULTAID"),   QStringLiteral("RPCONFIGEDICAO") };
        QCOMPARE(tabelasCriadas(), esperadas + complementares);
    }

    void columnsAndKeysAsTheScriptDefines()
    {
        const QHash<QString, Tabela> catalogo = tabelasDoCatalogo();
        for (const SchemaExpectation::Table &esperada : SchemaExpectation::kTables) {
            const QString nome = texto(esperada.name);
            QVERIFY2(catalogo.contains(nome), qPrintable(nome));
            const Tabela &criada = catalogo[nome];

            QStringList colunas;
            for (const SchemaExpectation::Column &coluna : esperada.columns)
                colunas += descreverColuna(texto(coluna.name), texto(coluna.type),
                                           coluna.nullability == SchemaExpectation::Nullability::NotNull,
                                           texto(coluna.defaultValue));
            QCOMPARE(criada.colunas, colunas);

            QStringList colunasChave;
            for (std::string_view coluna : esperada.keyColumns)
                colunasChave += texto(coluna);
            QCOMPARE(criada.colunasChave, colunasChave);
            if (esperada.primaryKey.empty())
                QVERIFY2(colunasChave.isEmpty() || criada.chave.startsWith(QStringLiteral("INTEG_")), qPrintable(nome));
            else
                QCOMPARE(criada.chave, texto(esperada.primaryKey));
        }
    }

    void tablesAreEmpty()
    {
        for (const SchemaExpectation::Table &tabela : SchemaExpectation::kTables) {
            const QString nome = texto(tabela.name);
            QCOMPARE(linhas(transacao(), QStringLiteral("SELECT COUNT(*) FROM ") + nome),
                     QList<QStringList>({ { QStringLiteral("0") } }));
        }
    }
};

QTEST_MAIN(tst_Schema)
#include "tst_schema.moc"
