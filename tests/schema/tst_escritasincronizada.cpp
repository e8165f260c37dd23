/*
 * Tests how rows of the sent tables are marked when they are written, either by posting a
 * QueryDataSet or by a TEscritaSincronizada statement, with a new test database for each case.
 * linhasDasTabelas supplies a sample row per table; several tests store it through receber with
 * marker 0, change a column and read mask and marker back through marca, expecting -1 for a row
 * waiting to be sent. The remaining tests cover the ways out of that rule: writers that name a
 * TMarcador, loads being composed, and the values, query shapes and statements that are refused.
 */
#include "platform/Exception.h"
#include "platform/data/Field.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "schema/CamposAlterados.h"
#include "schema/EscritaSincronizada.h"
#include "schema/EstadoSincronismo.h"
#include "schema/TabelasSincronismo.h"
#include "support/BancoTeste.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace EscritaSincronizada;

class tst_EscritaSincronizada : public QObject
{
    Q_OBJECT

private:
    // Exists only between init and cleanup. Datasets and statements are given its transaction, so
    // they must stay local to a test and be gone before cleanup resets it.
    std::unique_ptr<BancoTeste> m_banco;

    FbTransaction &transacao() { return m_banco->transacao(); }

    // The mask (where the table has one) and the marker of the row.
    QStringList marca(const QString &tabela, const QString &onde)
    {
        // A table without tracked fields has no CAMPOS_ALTERADOS to select; a constant takes its
        // place, so the result has two entries for either kind of table and callers can compare
        // one list.
        const QString mascara = CamposAlterados::CamposRastreados(tabela).isEmpty() ? u"''"_s : u"CAMPOS_ALTERADOS"_s;
        return m_banco->linha(u"SELECT %1, ID_SINCRONISMO FROM %2 WHERE %3"_s.arg(mascara, tabela, onde));
    }

    // The caller owns the dataset. newRows and composedLoadKeepsItsState pass a condition that
    // selects no row yet, just to append one.
    std::unique_ptr<QueryDataSet> dados(const QString &tabela, const QString &chave, const QString &onde)
    {
        auto dados = std::make_unique<QueryDataSet>();
        dados->setTransaction(&transacao());
        // Reading every column matters: a post is refused when the query lacks the marker, or the
        // mask of a masked table, as datasetShapes shows.
        dados->setSql(u"SELECT * FROM %1 WHERE %2"_s.arg(tabela, onde));
        dados->setUpdateTable(tabela);
        dados->setKeyFields(chave);
        dados->open();
        return dados;
    }

    // One row of each sent table: how it is stored as received, its key, the
    // column a writer changes and to what, and the mask that change gives.
    struct TLinha
    {
        QString tabela;
        // A column list and its values in the form "(A, B) VALUES (1, 2)", with the marker left
        // out: receber adds it by cutting this text.
        QString recebida;
        // The key columns, joined by semicolons when there are several.
        QString chave;
        // Must not test the column being changed, because the same condition has to find the row
        // again after the write.
        QString onde;
        QString coluna;
        QVariant valor;
        // Empty for a table without a mask. Otherwise the whole mask expected after the change,
        // including flags that were already set in the received row.
        QString mascara;
    };
    static QList<TLinha> linhasDasTabelas()
    {
        QList<TLinha> linhas;
        const auto linha
            = [&linhas](const char *tabela, const QString &recebida, const QString &chave, const QString &onde,
                        const QString &coluna, const QVariant &valor, const QString &mascara) {
                  linhas.append({ QString::fromLatin1(tabela), recebida, chave, onde, coluna, valor, mascara });
              };
        // The stored mask already flags the first position. Changing FANTASIA flags the second and
        // must not clear the first, so SN... becomes SS...
        linha("CLIENTE", u"(ID_PESSOA, RAZAO_SOCIAL, CAMPOS_ALTERADOS) VALUES (7, 'A', 'SNNNNNNNNNN')"_s,
              u"ID_PESSOA"_s, u"ID_PESSOA = 7"_s, u"FANTASIA"_s, u"B"_s, u"SSNNNNNNNNN"_s);
        linha("CONTATO", u"(ID_CONTATO, DS_NOME, CAMPOS_ALTERADOS) VALUES (7, 'ANA', 'N')"_s, u"ID_CONTATO"_s,
              u"ID_CONTATO = 7"_s, u"DS_NOME"_s, u"BIA"_s, u"S"_s);
        // The changed column is part of the key: a post has to locate the row by the old value 8
        // while writing 9. The condition therefore uses the other key column.
        linha("CLIENTE_CONTATO", u"(ID_CONTATO, ID_PESSOA) VALUES (7, 8)"_s, u"ID_CONTATO;ID_PESSOA"_s,
              u"ID_CONTATO = 7"_s, u"ID_PESSOA"_s, 9, QString());
        // BAIRRO is the fifth position of the mask; the seventh was flagged on receipt and has to
        // stay set beside it.
        linha("ENDERECO",
              u"(ID_ENDERECO, ID_PESSOA, BAIRRO, CAMPOS_ALTERADOS) VALUES (7, 8, 'CENTRO', 'NNNNNNSNNNNNNNNN')"_s,
              u"ID_ENDERECO"_s, u"ID_ENDERECO = 7"_s, u"BAIRRO"_s, u"BATEL"_s, u"NNNNSNSNNNNNNNNN"_s);
        linha("ENDERECO_EMAIL",
              u"(ID_ENDERECO_EMAIL, DS_EMAIL, TP_FINALIDADE, CAMPOS_ALTERADOS) VALUES (7, 'A@B.COM', 'NFE', 'NNN')"_s,
              u"ID_ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL = 7"_s, u"TP_FINALIDADE"_s, u"COMERCIAL"_s, u"NSN"_s);
        // The mask is received as NULL, and the first change must still produce a complete one:
        // three positions, with only TP_STATUS, the third, flagged.
        linha("TELEFONE",
              u"(ID_TELEFONE, NUMERO, TP_TELEFONE, TP_STATUS, CAMPOS_ALTERADOS) "
              u"VALUES (7, '4133334444', 'FAX', 'ATIVO', NULL)"_s,
              u"ID_TELEFONE"_s, u"ID_TELEFONE = 7"_s, u"TP_STATUS"_s, u"INATIVO"_s, u"NNS"_s);
        linha("ATENDIMENTO", u"(ID_ATENDIMENTO, COMENTARIO) VALUES (7, 'A')"_s, u"ID_ATENDIMENTO"_s,
              u"ID_ATENDIMENTO = 7"_s, u"COMENTARIO"_s, u"B"_s, QString());
        // ID_MOTIVO is both a key column and the one changed, so the row is looked up by
        // ID_ATENDIMENTO alone.
        linha("ATENDIMENTO_MOTIVO_NVENDA", u"(ID_MOTIVO, ID_ATENDIMENTO) VALUES (7, 8)"_s,
              u"ID_MOTIVO;ID_ATENDIMENTO"_s, u"ID_ATENDIMENTO = 8"_s, u"ID_MOTIVO"_s, 9, QString());
        linha("ASSISTENCIA", u"(ID_ASSISTENCIA, ID_REGIAO) VALUES (7, 8)"_s, u"ID_ASSISTENCIA"_s,
              u"ID_ASSISTENCIA = 7"_s, u"ID_REGIAO"_s, 9, QString());
        // Numeric takes the scaled integer and the number of decimals: 250 with 2 is 2.50.
        linha("ASSISTENCIA_PRODUTO", u"(ID_ASSISTENCIA_PRODUTO, QT_PRODUTO) VALUES (7, 1)"_s,
              u"ID_ASSISTENCIA_PRODUTO"_s, u"ID_ASSISTENCIA_PRODUTO = 7"_s, u"QT_PRODUTO"_s,
              QVariant::fromValue(Numeric(250, 2)), QString());
        linha("ASSISTENCIA_DTFABRICACAO",
              u"(ID_DERIVACAODATAFABRICACAO, DT_FABRICACAO, QUANTIDADE) VALUES (7, '2024-01-02', 1)"_s,
              u"ID_DERIVACAODATAFABRICACAO"_s, u"ID_DERIVACAODATAFABRICACAO = 7"_s, u"QUANTIDADE"_s, 2, QString());
        linha("PEDIDO", u"(ID_PEDIDO, ID_PESSOA) VALUES (7, 8)"_s, u"ID_PEDIDO"_s, u"ID_PEDIDO = 7"_s,
              u"NR_ORDEMCOMPRA"_s, u"OC-1"_s, QString());
        linha("PEDIDO_ITEM", u"(ID_PEDIDO_ITEM, QT_PRODUTO) VALUES (7, 1)"_s, u"ID_PEDIDO_ITEM"_s,
              u"ID_PEDIDO_ITEM = 7"_s, u"QT_PRODUTO"_s, QVariant::fromValue(Numeric(300, 2)), QString());
        linha("PEDIDO_ITEM_DERIVACAO", u"(ID_PEDIDO_DERIVACAO, QT_DERIVACAO) VALUES (7, 1)"_s, u"ID_PEDIDO_DERIVACAO"_s,
              u"ID_PEDIDO_DERIVACAO = 7"_s, u"QT_DERIVACAO"_s, 2, QString());
        linha("OPCAO_RESPOSTA_VALOR", u"(ID_RESPOSTA, VALOR) VALUES (7, 'A')"_s, u"ID_RESPOSTA"_s, u"ID_RESPOSTA = 7"_s,
              u"VALOR"_s, u"B"_s, QString());
        // Received with marker 0 like the others, so an edit turns it to -1. A load still in its
        // composed state behaves differently; see composedLoadKeepsItsState.
        linha("COMPOSICAOCARGA", u"(ID_COMPOSICAOCARGA, ID_EMPRESA, ID_REGIAO) VALUES (7, 1, 8)"_s,
              u"ID_COMPOSICAOCARGA"_s, u"ID_COMPOSICAOCARGA = 7"_s, u"ID_REGIAO"_s, 9, QString());
        linha("COMPOSICAOCARGAPEDIDO", u"(ID_COMPOSICAOCARGAPEDIDO, SEQUENCIAENTREGA) VALUES (7, 1)"_s,
              u"ID_COMPOSICAOCARGAPEDIDO"_s, u"ID_COMPOSICAOCARGAPEDIDO = 7"_s, u"SEQUENCIAENTREGA"_s, 2, QString());
        linha("MENSAGEM", u"(ID_MENSAGEM, ASSUNTO) VALUES (7, 'A')"_s, u"ID_MENSAGEM"_s, u"ID_MENSAGEM = 7"_s,
              u"ASSUNTO"_s, u"B"_s, QString());
        linha("MENSAGEM_DESTINO", u"(ID_MENSAGEMDESTINO, BO_LIDA) VALUES (7, 'N')"_s, u"ID_MENSAGEMDESTINO"_s,
              u"ID_MENSAGEMDESTINO = 7"_s, u"BO_LIDA"_s, u"S"_s, QString());
        linha("ANEXO", u"(ID_ANEXO, DS_ANEXO) VALUES (7, 'A')"_s, u"ID_ANEXO"_s, u"ID_ANEXO = 7"_s, u"DS_ANEXO"_s,
              u"B"_s, QString());
        linha("PEDIDOEMAIL", u"(ID_PEDIDOEMAIL, ID_PESSOA) VALUES (7, 8)"_s, u"ID_PEDIDOEMAIL"_s,
              u"ID_PEDIDOEMAIL = 7"_s, u"ID_PESSOA"_s, 9, QString());
        return linhas;
    }

    static void dadosDasTabelas()
    {
        // QTest matches streamed values to columns by position and type, and the tests fetch them
        // by these names. A change here has to be carried to the loop below and to the QFETCH
        // lines together.
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("recebida");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("onde");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mascara");
        // The table name becomes the tag of the data row, so a failure names its table.
        for (const TLinha &l : linhasDasTabelas())
            QTest::newRow(qPrintable(l.tabela))
                << l.tabela << l.recebida << l.chave << l.onde << l.coluna << l.valor << l.mascara;
    }

    // The row as received: marker 0, with its stored mask.
    void receber(const QString &tabela, const QString &recebida)
    {
        // Example: "(ID_CONTATO, ID_PESSOA) VALUES (7, 8)" loses the parenthesis before VALUES and
        // the last one, and ends up as "(ID_CONTATO, ID_PESSOA, ID_SINCRONISMO) VALUES (7, 8, 0)".
        // The text must have " VALUES (" right after its column list and end with the closing
        // parenthesis.
        const qsizetype valores = recebida.indexOf(u" VALUES (");
        // Plain SQL on the test database, not a TEscritaSincronizada, which would add a marker of
        // its own instead of the 0 of a received row.
        m_banco->executar(u"INSERT INTO %1 %2, ID_SINCRONISMO)%3, 0)"_s.arg(
            tabela, recebida.left(valores - 1), recebida.mid(valores, recebida.size() - valores - 1)));
    }

private slots:
    // QTest calls this before each data row as well as before each plain test, so fixed keys such
    // as 7 and -7 can be reused without colliding.
    void init() { m_banco = std::make_unique<BancoTeste>(); }
    void cleanup() { m_banco.reset(); }

    // The table data cover every sent table of the catalogue.
    void everySentTable()
    {
        // The comparison works in both directions: a sent table missing from linhasDasTabelas
        // fails, and so does a sample row whose table is not sent or is listed twice. Sorting
        // takes away differences of order, not duplicates.
        QStringList cobertas;
        for (const TLinha &linha : linhasDasTabelas())
            cobertas += linha.tabela;
        cobertas.sort();
        QStringList enviadas;
        // A table counts as sent when its ColumnSyncronism is filled; the loop skips the others.
        for (const TSyncronismTable &tabela : MontarTabelasSincronismo())
            if (!tabela.ColumnSyncronism.isEmpty())
                enviadas += tabela.TableName;
        enviadas.sort();
        QCOMPARE(cobertas, enviadas);
    }

    // A received row changed through a plain dataset of its table waits to be
    // sent, with the change flagged where the table has a mask.
    void postedRowIsPending_data() { dadosDasTabelas(); }
    // Changes one field of a row with marker 0 and expects -1 plus the flag. The second half shows
    // that the marking depends on a field having changed: an edit and post with nothing assigned
    // must leave the marker at 0.
    void postedRowIsPending()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, recebida);
        QFETCH(QString, chave);
        QFETCH(QString, onde);
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, mascara);
        receber(tabela, recebida);
        auto linhas = dados(tabela, chave, onde);
        linhas->edit();
        linhas->fieldByName(coluna).setValue(valor);
        linhas->post();
        QCOMPARE(marca(tabela, onde), (QStringList{ mascara.isEmpty() ? QString() : mascara, u"-1"_s }));
        // Posted again without a change: stays as it is.
        m_banco->executar(u"UPDATE %1 SET ID_SINCRONISMO = 0 WHERE %2"_s.arg(tabela, onde));
        // A new dataset is opened so that it reads the marker just reset to 0; the first one was
        // opened before that UPDATE.
        linhas = dados(tabela, chave, onde);
        linhas->edit();
        linhas->post();
        QCOMPARE(marca(tabela, onde).last(), u"0"_s);
    }

    // The same change made by a statement through the helper.
    void statementRowIsPending_data() { dadosDasTabelas(); }
    // The SQL names only the changed column; TEscritaSincronizada adds the marker, and the mask
    // where there is one. The expected result is the same as in postedRowIsPending, so both ways
    // of writing must agree for every sent table.
    void statementRowIsPending()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, recebida);
        QFETCH(QString, onde);
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, mascara);
        receber(tabela, recebida);
        TEscritaSincronizada escrita(transacao(), u"UPDATE %1 SET %2 = :VALOR WHERE %3"_s.arg(tabela, coluna, onde));
        escrita.setValue(u"VALOR", valor);
        escrita.execute();
        // An UPDATE that matches nothing also runs without an error, so the count is checked
        // before the row.
        QCOMPARE(escrita.rowsAffected(), 1);
        QCOMPARE(marca(tabela, onde), (QStringList{ mascara.isEmpty() ? QString() : mascara, u"-1"_s }));
    }

    // Every NUMERIC column of the sent tables that an edit writes: its declared
    // range, the largest value stored, and the first one past it refused by a
    // dataset's post and by a statement, naming the field and the range, with
    // nothing written.
    void numberRange_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("legenda");
        // Total digits and decimals of the column. With 8 and 2, six digits remain before the
        // comma and the limits are -999999.99 and 999999.99.
        QTest::addColumn<int>("precisao");
        QTest::addColumn<int>("escala");
        // The last value accepted, at either end of the range: two of the rows use the negative
        // limit. The refused value beside it need not lie past the same end.
        QTest::addColumn<QVariant>("maior");
        QTest::addColumn<QVariant>("recusado");
        // A post names the field by its display label. A statement has no field, so its message
        // gives the column and the table's caption instead.
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("mensagemComando");
        // Builds an exact value from its scaled integer: numero(99999999, 2) is 999999.99, and
        // numero(100000000, 2) is 1000000.00, one hundredth past the limit.
        const auto numero = [](qint64 escalado, int escala) { return QVariant::fromValue(Numeric(escalado, escala)); };
        QTest::newRow("customer's capital")
            << u"CLIENTE"_s << u"VL_CAPITAL"_s << u"Capital"_s << 8 << 2 << numero(99999999, 2) << numero(100000000, 2)
            << u"O campo \"Capital\" aceita números de no máximo 6 dígitos antes da vírgula, de -999.999,99 a 999.999,99."_s
            << u"O campo VL_CAPITAL da tabela \"Cliente\" aceita números de no máximo 6 dígitos antes da vírgula, "
               u"de -999.999,99 a 999.999,99."_s;
        // Given as doubles instead of Numeric. The accepted value is the lower limit, while the
        // refused one lies well past the upper one.
        QTest::newRow("capital typed 1.500.000")
            << u"CLIENTE"_s << u"VL_CAPITAL"_s << u"Capital"_s << 8 << 2 << QVariant(-999999.99) << QVariant(1500000.0)
            << u"O campo \"Capital\" aceita números de no máximo 6 dígitos antes da vírgula, de -999.999,99 a 999.999,99."_s
            << u"O campo VL_CAPITAL da tabela \"Cliente\" aceita números de no máximo 6 dígitos antes da vírgula, "
               u"de -999.999,99 a 999.999,99."_s;
        // Rounding to the column's two decimals comes before the range check: 999999.994 becomes
        // 999999.99 and is stored, 999999.995 becomes 1000000.00 and is refused.
        QTest::newRow("capital that rounds past it")
            << u"CLIENTE"_s << u"VL_CAPITAL"_s << u"Capital"_s << 8 << 2 << QVariant(999999.994) << QVariant(999999.995)
            << u"O campo \"Capital\" aceita números de no máximo 6 dígitos antes da vírgula, de -999.999,99 a 999.999,99."_s
            << u"O campo VL_CAPITAL da tabela \"Cliente\" aceita números de no máximo 6 dígitos antes da vírgula, "
               u"de -999.999,99 a 999.999,99."_s;
        QTest::newRow("commercial area")
            << u"CLIENTE"_s << u"AREA_FISICA_COMERCIAL"_s << u"Área Comercial"_s << 8 << 2 << numero(99999999, 2)
            << numero(-100000000, 2)
            << u"O campo \"Área Comercial\" aceita números de no máximo 6 dígitos antes da vírgula, de -999.999,99 a "
               u"999.999,99."_s
            << u"O campo AREA_FISICA_COMERCIAL da tabela \"Cliente\" aceita números de no máximo 6 dígitos antes da "
               u"vírgula, de -999.999,99 a 999.999,99."_s;
        QTest::newRow("stock area")
            << u"CLIENTE"_s << u"AREA_FISICA_ESTOQUE"_s << u"Área Estoque"_s << 8 << 2 << numero(99999999, 2)
            << numero(100000000, 2)
            << u"O campo \"Área Estoque\" aceita números de no máximo 6 dígitos antes da vírgula, de -999.999,99 a "
               u"999.999,99."_s
            << u"O campo AREA_FISICA_ESTOQUE da tabela \"Cliente\" aceita números de no máximo 6 dígitos antes da "
               u"vírgula, de -999.999,99 a 999.999,99."_s;
        QTest::newRow("annual revenue")
            << u"CLIENTE"_s << u"VL_RECEITA_ANUAL"_s << u"Receita Anual"_s << 12 << 2 << numero(999999999999, 2)
            << numero(1000000000000, 2)
            << u"O campo \"Receita Anual\" aceita números de no máximo 10 dígitos antes da vírgula, de "
               u"-9.999.999.999,99 a 9.999.999.999,99."_s
            << u"O campo VL_RECEITA_ANUAL da tabela \"Cliente\" aceita números de no máximo 10 dígitos antes da "
               u"vírgula, de -9.999.999.999,99 a 9.999.999.999,99."_s;
        // Without decimals the message drops "antes da vírgula". The refused value, 10 to the
        // 18th, still fits a 64-bit integer, so it is the range check that has to catch it and not
        // a failed conversion.
        QTest::newRow("employees")
            << u"CLIENTE"_s << u"NR_FUNCIONARIOS"_s << u"Funcionários"_s << 18 << 0 << QVariant(999999999999999999LL)
            << QVariant(1000000000000000000LL)
            << u"O campo \"Funcionários\" aceita números de no máximo 18 dígitos, de -999.999.999.999.999.999 a "
               u"999.999.999.999.999.999."_s
            << u"O campo NR_FUNCIONARIOS da tabela \"Cliente\" aceita números de no máximo 18 dígitos, de "
               u"-999.999.999.999.999.999 a 999.999.999.999.999.999."_s;
        QTest::newRow("item quantity")
            << u"PEDIDO_ITEM"_s << u"QT_PRODUTO"_s << u"Quantidade"_s << 8 << 2 << numero(99999999, 2)
            << numero(100000000, 2)
            << u"O campo \"Quantidade\" aceita números de no máximo 6 dígitos antes da vírgula, de -999.999,99 a "
               u"999.999,99."_s
            << u"O campo QT_PRODUTO da tabela \"Item do Pedido\" aceita números de no máximo 6 dígitos antes da "
               u"vírgula, de -999.999,99 a 999.999,99."_s;
        QTest::newRow("item unit price")
            << u"PEDIDO_ITEM"_s << u"VL_UNITARIO"_s << u"Valor Unitário"_s << 13 << 2 << numero(9999999999999, 2)
            << numero(10000000000000, 2)
            << u"O campo \"Valor Unitário\" aceita números de no máximo 11 dígitos antes da vírgula, de "
               u"-99.999.999.999,99 a 99.999.999.999,99."_s
            << u"O campo VL_UNITARIO da tabela \"Item do Pedido\" aceita números de no máximo 11 dígitos antes da "
               u"vírgula, de -99.999.999.999,99 a 99.999.999.999,99."_s;
        QTest::newRow("item discount")
            << u"PEDIDO_ITEM"_s << u"PC_DESCONTO"_s << u"% Desconto"_s << 13 << 2 << numero(9999999999999, 2)
            << numero(10000000000000, 2)
            << u"O campo \"% Desconto\" aceita números de no máximo 11 dígitos antes da vírgula, de "
               u"-99.999.999.999,99 a 99.999.999.999,99."_s
            << u"O campo PC_DESCONTO da tabela \"Item do Pedido\" aceita números de no máximo 11 dígitos antes da "
               u"vírgula, de -99.999.999.999,99 a 99.999.999.999,99."_s;
        QTest::newRow("variant quantity")
            << u"PEDIDO_ITEM_DERIVACAO"_s << u"QT_DERIVACAO"_s << u"Quantidade"_s << 8 << 2 << numero(99999999, 2)
            << numero(100000000, 2)
            << u"O campo \"Quantidade\" aceita números de no máximo 6 dígitos antes da vírgula, de -999.999,99 a "
               u"999.999,99."_s
            << u"O campo QT_DERIVACAO da tabela \"Derivação do Item Pedido\" aceita números de no máximo 6 dígitos "
               u"antes da vírgula, de -999.999,99 a 999.999,99."_s;
        // Same column name as in PEDIDO_ITEM, but declared with 10 digits instead of 8: a range
        // belongs to the table and column together, not to the column name.
        QTest::newRow("after-sales quantity")
            << u"ASSISTENCIA_PRODUTO"_s << u"QT_PRODUTO"_s << u"Quantidade"_s << 10 << 2 << numero(9999999999, 2)
            << numero(10000000000, 2)
            << u"O campo \"Quantidade\" aceita números de no máximo 8 dígitos antes da vírgula, de -99.999.999,99 a "
               u"99.999.999,99."_s
            << u"O campo QT_PRODUTO da tabela \"Assistência produto\" aceita números de no máximo 8 dígitos antes "
               u"da vírgula, de -99.999.999,99 a 99.999.999,99."_s;
        // Both values sit at the lower end, so the negative limit is exercised for a column
        // without decimals too.
        QTest::newRow("manufacturing date quantity")
            << u"ASSISTENCIA_DTFABRICACAO"_s << u"QUANTIDADE"_s << u"Quantidade"_s << 18 << 0
            << QVariant(-999999999999999999LL) << QVariant(-1000000000000000000LL)
            << u"O campo \"Quantidade\" aceita números de no máximo 18 dígitos, de -999.999.999.999.999.999 a "
               u"999.999.999.999.999.999."_s
            << u"O campo QUANTIDADE da tabela \"Assistência data fabricação\" aceita números de no máximo 18 "
               u"dígitos, de -999.999.999.999.999.999 a 999.999.999.999.999.999."_s;
    }
    // Takes one row through a refused post, an accepted post and a refused statement. The order
    // matters: the accepted post leaves the value and the marker -1 that the last comparison
    // expects to find untouched.
    void numberRange()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, legenda);
        QFETCH(int, precisao);
        QFETCH(int, escala);
        QFETCH(QVariant, maior);
        QFETCH(QVariant, recusado);
        QFETCH(QString, mensagem);
        QFETCH(QString, mensagemComando);
        // Compares the range found for the column with the digits written in the data, so a column
        // declared with another size fails here before any message is compared.
        QCOMPARE(FaixaNumerica(transacao(), tabela, coluna), std::optional(TFaixaNumerica{ precisao, escala }));
        // Stays empty if the table has no sample row, so a table used in numberRange_data must
        // also be in linhasDasTabelas.
        TLinha recebida;
        for (const TLinha &linha : linhasDasTabelas())
            if (linha.tabela == tabela)
                recebida = linha;
        receber(tabela, recebida.recebida);
        // The cast makes the database write the number out with its own scale, so the check
        // against guardado is between exact texts. The marker comes along to show that a refusal
        // does not touch it either.
        const QString valorGravado
            = u"SELECT CAST(%1 AS VARCHAR(30)), ID_SINCRONISMO FROM %2 WHERE %3"_s.arg(coluna, tabela, recebida.onde);
        const QStringList antes = m_banco->linha(valorGravado);

        auto linhas = dados(tabela, recebida.chave, recebida.onde);
        // The refusal of a post must quote this label; without it the expected text in mensagem
        // would not match.
        linhas->fieldByName(coluna).setDisplayLabel(legenda);
        linhas->edit();
        linhas->fieldByName(coluna).setValue(recusado);
        try {
            linhas->post();
            QFAIL("stored past its range");
        } catch (const Exception &recusa) {
            QCOMPARE(recusa.message(), mensagem);
        }
        // The refused post leaves the edit open, which lets the lines below correct the value and
        // post again without another edit().
        QCOMPARE(linhas->state(), DataSetState::Edit);
        QCOMPARE(m_banco->linha(valorGravado), antes);
        linhas->fieldByName(coluna).setValue(maior);
        linhas->post();
        // The expected text depends on how the value was given: a Numeric prints itself, a double
        // is first rounded to the column's scale (999999.994 gives 999999.99), and an integer is
        // printed as it is.
        const QString guardado = maior.metaType() == QMetaType::fromType<Numeric>() ? maior.value<Numeric>().toString()
            : maior.typeId() == QMetaType::Double ? Numeric::fromDoubleRounded(maior.toDouble(), escala)->toString()
                                                  : maior.toString();
        QCOMPARE(m_banco->linha(valorGravado), (QStringList{ guardado, u"-1"_s }));

        TEscritaSincronizada escrita(transacao(),
                                     u"UPDATE %1 SET %2 = :VALOR WHERE %3"_s.arg(tabela, coluna, recebida.onde));
        try {
            // The refusal comes when the value is bound, so the statement never reaches execute
            // and the row keeps what the dataset stored.
            escrita.setValue(u"VALOR", recusado);
            QFAIL("bound past its range");
        } catch (const Exception &recusa) {
            QCOMPARE(recusa.message(), mensagemComando);
        }
        QCOMPARE(m_banco->linha(valorGravado), (QStringList{ guardado, u"-1"_s }));
    }

    // Writers that must not mark the rows they write say so, and the rows keep
    // their marker: the call's customer given to its orders, a load's own
    // rows (composed, edited by its dataset or statement), the rows the
    // company holds whose card code is erased.
    void namedExceptionsKeepTheirMarker_data()
    {
        // The marker the order has before the two writes: 0, a positive stamp or -1. Each must
        // come out as it went in.
        QTest::addColumn<int>("marcador");
        QTest::newRow("as received") << 0;
        QTest::newRow("stamped by a send") << 4242;
        QTest::newRow("pending") << -1;
    }
    void namedExceptionsKeepTheirMarker()
    {
        QFETCH(int, marcador);
        m_banco->executar(
            u"INSERT INTO PEDIDO (ID_PEDIDO, ID_ATENDIMENTO, ID_PESSOA, CD_SEGURANCA_CARTAOBNDES, ID_SINCRONISMO) "
            u"VALUES (7, 8, 9, 123, %1)"_s.arg(marcador));
        // Naming DonoDosItens is what exempts this statement; with the default, the same kind of
        // UPDATE turns the marker to -1, as statementRowIsPending checks.
        TEscritaSincronizada dono(transacao(), u"UPDATE PEDIDO SET ID_PESSOA = :P WHERE ID_ATENDIMENTO = :A"_s,
                                  TMarcador::DonoDosItens);
        dono.setValue(u"P", 10);
        dono.setValue(u"A", 8);
        dono.execute();
        // Erasing the code is itself a change to a row of a sent table; EnvioConcluido keeps it
        // from putting the order back among the pending ones.
        TEscritaSincronizada cartao(transacao(),
                                    u"UPDATE PEDIDO SET CD_SEGURANCA_CARTAOBNDES = NULL WHERE ID_PEDIDO = 7"_s,
                                    TMarcador::EnvioConcluido);
        cartao.execute();
        // The two changed columns are read with the marker, so a statement that matched no row
        // cannot pass as one that kept it.
        QCOMPARE(m_banco->linha(u"SELECT ID_PESSOA, CD_SEGURANCA_CARTAOBNDES, ID_SINCRONISMO FROM PEDIDO"_s),
                 (QStringList{ u"10"_s, u"<null>"_s, QString::number(marcador) }));
    }

    // A load being composed carries CargaComposta as its marker, and neither an edit by its
    // dataset nor a row inserted for it may turn that into -1. The dataset calls no
    // DefinirMarcador: the state assigned to the row is enough. The statement has to name
    // TMarcador::Carga.
    void composedLoadKeepsItsState()
    {
        const QString composta = QString::number(EstadoSincronismo::CargaComposta);
        auto carga = dados(u"COMPOSICAOCARGA"_s, u"ID_COMPOSICAOCARGA"_s, u"ID_COMPOSICAOCARGA = 7"_s);
        carga->append();
        carga->fieldByName(u"ID_COMPOSICAOCARGA").setValue(7);
        carga->fieldByName(u"ID_EMPRESA").setValue(1);
        // Assigned before the first post, since a new row left without it is marked -1, as newRows
        // shows.
        carga->fieldByName(u"ID_SINCRONISMO").setValue(EstadoSincronismo::CargaComposta);
        carga->post();
        carga->edit();
        carga->fieldByName(u"NR_COMPOSICAO").setValue(12);
        carga->post();
        QCOMPARE(marca(u"COMPOSICAOCARGA"_s, u"ID_COMPOSICAOCARGA = 7"_s), (QStringList{ QString(), composta }));
        // With TMarcador::Carga the statement supplies ID_SINCRONISMO itself through :E. The
        // default adds the marker and refuses SQL that writes it, as in the "marker written" case
        // of refusedStatements.
        TEscritaSincronizada linhaDaCarga(
            transacao(),
            u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, "
            u"ID_COMPOSICAOCARGA, SEQUENCIAENTREGA, ID_SINCRONISMO) VALUES (8, 7, 1, :E)"_s,
            TMarcador::Carga);
        linhaDaCarga.setValue(u"E", EstadoSincronismo::CargaComposta);
        linhaDaCarga.execute();
        QCOMPARE(marca(u"COMPOSICAOCARGAPEDIDO"_s, u"ID_COMPOSICAOCARGAPEDIDO = 8"_s),
                 (QStringList{ QString(), composta }));
        // Once released, an edit waits to be sent like any other.
        m_banco->executar(u"UPDATE COMPOSICAOCARGA SET ID_SINCRONISMO = 4242"_s);
        // Opened again so that the dataset reads 4242. The previous one was opened while the load
        // was still composed, and it is that state in the row that holds back the marking.
        carga = dados(u"COMPOSICAOCARGA"_s, u"ID_COMPOSICAOCARGA"_s, u"ID_COMPOSICAOCARGA = 7"_s);
        carga->edit();
        carga->fieldByName(u"NR_COMPOSICAO").setValue(13);
        carga->post();
        QCOMPARE(marca(u"COMPOSICAOCARGA"_s, u"ID_COMPOSICAOCARGA = 7"_s), (QStringList{ QString(), u"-1"_s }));
    }

    // New rows wait to be sent; a customer, address or contact gets the mask
    // of a new row, a phone or e-mail none, by a dataset or a statement.
    void newRows_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("mascara");
        QTest::newRow("customer") << u"CLIENTE"_s << u"ID_PESSOA"_s << u"RAZAO_SOCIAL"_s << u"SNNNNNNNNNN"_s;
        // The flag falls on the fifth position, the same one that an edit of BAIRRO sets in
        // linhasDasTabelas.
        QTest::newRow("address") << u"ENDERECO"_s << u"ID_ENDERECO"_s << u"BAIRRO"_s << u"NNNNSNNNNNNNNNNN"_s;
        QTest::newRow("contact") << u"CONTATO"_s << u"ID_CONTATO"_s << u"DS_NOME"_s << u"S"_s;
        // The text <null> stands for a mask column that exists and holds NULL, unlike the order
        // below, whose table has no mask.
        QTest::newRow("phone") << u"TELEFONE"_s << u"ID_TELEFONE"_s << u"NUMERO"_s << u"<null>"_s;
        QTest::newRow("e-mail") << u"ENDERECO_EMAIL"_s << u"ID_ENDERECO_EMAIL"_s << u"DS_EMAIL"_s << u"<null>"_s;
        QTest::newRow("order") << u"PEDIDO"_s << u"ID_PEDIDO"_s << u"NR_ORDEMCOMPRA"_s << QString();
    }
    void newRows()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, chave);
        QFETCH(QString, coluna);
        QFETCH(QString, mascara);
        // The condition matches nothing and only opens an empty dataset with the table's columns.
        // Building it from the key name works because each key in this test's data is a single
        // column.
        auto linhas = dados(tabela, chave, chave + u" = -7"_s);
        linhas->append();
        linhas->fieldByName(chave).setValue(-7);
        linhas->fieldByName(coluna).setValue(u"A"_s);
        linhas->post();
        QCOMPARE(marca(tabela, chave + u" = -7"_s), (QStringList{ mascara, u"-1"_s }));
        // Key -8 keeps this row apart from the dataset's. The SQL lists neither marker nor mask,
        // yet the pair read back must equal the one the dataset produced.
        TEscritaSincronizada inserir(transacao(),
                                     u"INSERT INTO %1 (%2, %3) VALUES (:CHAVE, :VALOR)"_s.arg(tabela, chave, coluna));
        inserir.setValue(u"CHAVE", -8);
        inserir.setValue(u"VALOR", u"A"_s);
        inserir.execute();
        QCOMPARE(marca(tabela, chave + u" = -8"_s), (QStringList{ mascara, u"-1"_s }));
    }

    // A dataset posts only what its query reads: one of a sent table that
    // lists its own columns without the marker, or without the change mask
    // in a masked table, is refused by name, nothing stored; read under the
    // table's alias they are written as by a whole row.
    void datasetShapes_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("colunas");
        QTest::addColumn<bool>("novo");
        // The column whose absence the refusal must name; empty where the post has to succeed.
        QTest::addColumn<QString>("falta");
        QTest::newRow("order listing its columns")
            << u"PEDIDO"_s << u"ID_PEDIDO, NR_ORDEMCOMPRA"_s << false << u"ID_SINCRONISMO"_s;
        QTest::newRow("new order listing its columns")
            << u"PEDIDO"_s << u"ID_PEDIDO, NR_ORDEMCOMPRA"_s << true << u"ID_SINCRONISMO"_s;
        QTest::newRow("e-mails listing their columns")
            << u"ENDERECO_EMAIL"_s << u"ID_ENDERECO_EMAIL, DS_EMAIL, TP_FINALIDADE"_s << false << u"ID_SINCRONISMO"_s;
        QTest::newRow("e-mail with the marker, without the mask")
            << u"ENDERECO_EMAIL"_s << u"ID_ENDERECO_EMAIL, DS_EMAIL, TP_FINALIDADE, ID_SINCRONISMO"_s << false
            << u"CAMPOS_ALTERADOS"_s;
        QTest::newRow("new phone with the marker, without the mask")
            << u"TELEFONE"_s << u"ID_TELEFONE, NUMERO, TP_STATUS, ID_SINCRONISMO"_s << true << u"CAMPOS_ALTERADOS"_s;
        // The marker's value is read, but under the name ESTADO, and that counts as not reading
        // it.
        QTest::newRow("customer's marker under another name")
            << u"CLIENTE"_s << u"ID_PESSOA, FANTASIA, CAMPOS_ALTERADOS, ID_SINCRONISMO AS ESTADO"_s << false
            << u"ID_SINCRONISMO"_s;
        QTest::newRow("e-mail's columns under the table's alias")
            << u"ENDERECO_EMAIL"_s << u"X.ID_ENDERECO_EMAIL, X.TP_FINALIDADE, X.ID_SINCRONISMO, X.CAMPOS_ALTERADOS"_s
            << false << QString();
    }
    // The received row is stored even when the case appends a new one, so that a refused insert
    // can be shown to have left it alone.
    void datasetShapes()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, colunas);
        QFETCH(bool, novo);
        QFETCH(QString, falta);
        TLinha linha;
        for (const TLinha &l : linhasDasTabelas())
            if (l.tabela == tabela)
                linha = l;
        receber(tabela, linha.recebida);
        // An append opens on no rows, an edit on the received row. Joining the key to a comparison
        // needs a table with a single key column.
        const QString onde = novo ? linha.chave + u" = -7"_s : linha.onde;
        const QStringList antes = marca(tabela, linha.onde);
        QueryDataSet dados;
        // The refusal quotes this object name to tell which query lacks the column, so the
        // expected text below depends on it.
        dados.setObjectName(u"TLinhas"_s);
        dados.setTransaction(&transacao());
        // The table has the alias X in each case, but only the last data row qualifies its columns
        // with it.
        dados.setSql(u"SELECT %1 FROM %2 X WHERE %3"_s.arg(colunas, tabela, onde));
        dados.setUpdateTable(tabela);
        dados.setKeyFields(linha.chave);
        dados.open();
        if (novo) {
            dados.append();
            dados.fieldByName(linha.chave).setValue(-7);
        } else {
            dados.edit();
        }
        dados.fieldByName(linha.coluna).setValue(linha.valor);
        try {
            dados.post();
            // The post went through, which is right only for a case that lacks nothing.
            QVERIFY2(falta.isEmpty(), "posted");
        } catch (const Exception &recusa) {
            QCOMPARE(recusa.message(),
                     u"Gravação recusada: a consulta \"TLinhas\" grava %1, uma tabela enviada, sem ler %2; a alteração "
                     u"não chegaria à empresa. Inclua %2 na consulta."_s.arg(tabela, falta));
            // The refused record stays in Insert or Edit, so the typed values are not thrown away
            // by the refusal.
            QCOMPARE(dados.state(), novo ? DataSetState::Insert : DataSetState::Edit);
            // Proves that a refused append stored nothing. After a refused edit the count is zero
            // in any case, and the comparison of the received row that follows is the one that
            // matters.
            QCOMPARE(m_banco->linha(u"SELECT COUNT(*) FROM %1 WHERE %2 = -7"_s.arg(tabela, linha.chave)).first(),
                     u"0"_s);
            QCOMPARE(marca(tabela, linha.onde), antes);
            return;
        }
        // Reached by accepted cases only. It expects the mask of an edit, so an accepted case that
        // appends a row would need a mask of its own.
        QCOMPARE(marca(tabela, onde), (QStringList{ linha.mascara, u"-1"_s }));
    }

    // The maintenance viewer's dataset writes what support types: no marker
    // or mask of its own, the one typed kept; numbers still within range.
    void maintenanceWritesWhatIsTyped()
    {
        receber(u"CLIENTE"_s, u"(ID_PESSOA, RAZAO_SOCIAL, CAMPOS_ALTERADOS) VALUES (7, 'A', 'NNNNNNNNNNN')"_s);
        auto linhas = dados(u"CLIENTE"_s, u"ID_PESSOA"_s, u"ID_PESSOA IN (7, 8)"_s);
        // Set before the first edit. Without it this same dataset would mark both posts below, as
        // postedRowIsPending and newRows show.
        DefinirMarcador(*linhas, TMarcador::Manutencao);
        linhas->edit();
        linhas->fieldByName(u"FANTASIA").setValue(u"B"_s);
        linhas->post();
        linhas->append();
        linhas->fieldByName(u"ID_PESSOA").setValue(8);
        // One character where the table's full mask has eleven, so any completing or recomputing
        // of it would show in the comparison.
        linhas->fieldByName(u"CAMPOS_ALTERADOS").setValue(u"S"_s);
        linhas->fieldByName(u"ID_SINCRONISMO").setValue(4242);
        linhas->post();
        // FANTASIA was changed, yet the mask has no flag and the marker is still 0.
        QCOMPARE(marca(u"CLIENTE"_s, u"ID_PESSOA = 7"_s), (QStringList{ u"NNNNNNNNNNN"_s, u"0"_s }));
        QCOMPARE(marca(u"CLIENTE"_s, u"ID_PESSOA = 8"_s), (QStringList{ u"S"_s, u"4242"_s }));
        linhas->edit();
        // The column's limit is 999999.99. Manutencao lifts the marking, not the range, so this
        // post must throw.
        linhas->fieldByName(u"VL_CAPITAL").setValue(1500000.0);
        QVERIFY_THROWS_EXCEPTION(Exception, linhas->post());
        // Abandons the refused value, since the failed post leaves the dataset in edit.
        linhas->cancel();
        // The statements' exceptions are no dataset's.
        QVERIFY_THROWS_EXCEPTION(Exception, DefinirMarcador(*linhas, TMarcador::DonoDosItens));
    }

    // Statements of another kind or table, or that write the marker
    // themselves where it is added, are refused before they run.
    void refusedStatements_data()
    {
        QTest::addColumn<QString>("sql");
        // The reason quoted in parentheses by the refusal; the rejected SQL follows it in full.
        QTest::addColumn<QString>("motivo");
        QTest::newRow("not a sent table")
            << u"UPDATE CIDADE SET DS_CIDADE = 'X'"_s << u"CIDADE não é uma tabela enviada"_s;
        QTest::newRow("marker written") << u"UPDATE PEDIDO SET ID_SINCRONISMO = -1 WHERE ID_PEDIDO = 7"_s
                                        << u"a marca de envio é acrescentada aqui"_s;
        QTest::newRow("insert from a select") << u"INSERT INTO PEDIDO (ID_PEDIDO) SELECT 1 FROM RDB$DATABASE"_s
                                              << u"INSERT sem lista de colunas e VALUES"_s;
        QTest::newRow("a delete") << u"DELETE FROM PEDIDO"_s << u"só INSERT, UPDATE OR INSERT e UPDATE"_s;
        // A new row and a changed one get different masks (a new e-mail none, an edited one its
        // flags), and this statement may turn out to be either.
        QTest::newRow("update or insert of a masked table")
            << u"UPDATE OR INSERT INTO CLIENTE (ID_PESSOA) VALUES (1) MATCHING (ID_PESSOA)"_s
            << u"UPDATE OR INSERT numa tabela com máscara de alterações"_s;
    }
    void refusedStatements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, motivo);
        try {
            // The constructor itself throws, so a refused statement leaves no object on which to
            // bind values or call execute.
            TEscritaSincronizada escrita(transacao(), sql);
            QFAIL("accepted");
        } catch (const Exception &recusa) {
            QCOMPARE(recusa.message(), u"Comando de gravação de tabela enviada não aceito (%1): %2"_s.arg(motivo, sql));
        }
    }
};

QTEST_GUILESS_MAIN(tst_EscritaSincronizada)
#include "tst_escritasincronizada.moc"
