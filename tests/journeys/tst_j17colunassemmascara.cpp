#include "CadernoSemJanela.h"
#include "Journey.h"
#include "client/shell/Menu.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Application.h"
#include "support/GridText.h"

#include <QAbstractItemView>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// MÓVEIS ALVORADA's delivery address (the register lists it first) and its contact.
constexpr qint64 Endereco = 1011;
constexpr qint64 Contato = 1010;

// A row as text, every column but the marker and the mask, which each
// database keeps its own.
QString linhaEndereco()
{
    QStringList colunas;
    for (const char *coluna : { "ID_ENDERECO",
                                "ID_TPLOGRADOURO",
                                "CNPJ_ENTREGA",
                                "CPF_ENTREGA",
                                "INSC_ESTADUAL",
                                "DS_LOGRADOURO",
                                "NR_LOGRADOURO",
                                "BAIRRO",
                                "CEP",
                                "CODCID",
                                "COMPLEMENTO",
                                "LATITUDE",
                                "LONGITUDE",
                                "ID_PESSOA",
                                "INSC_SUFRAMA",
                                "DT_VALIDADE_SUFRAMA",
                                "BO_ENDERECO_ENTREGA",
                                "BO_ENDERECO_COBRANCA",
                                "BO_ENDERECO_PRINCIPAL",
                                "BO_ENDERECO_RETIRADA",
                                "BO_ENDERECO_FATURAMENTO",
                                "BO_ENDERECO_CORRESPONDENCIA",
                                "TP_STATUS",
                                "CEI" })
        colunas += u"COALESCE(CAST(%1 AS VARCHAR(40)), '-')"_s.arg(QLatin1StringView(coluna));
    return u"SELECT "_s + colunas.join(u" || '|' || "_s) + u" FROM ENDERECO WHERE ID_ENDERECO = %1"_s.arg(Endereco);
}

QString linhaContato()
{
    return u"SELECT ID_CONTATO || '|' || DS_NOME || '|' || COALESCE(TP_STATUS, '-') FROM CONTATO "
           u"WHERE ID_CONTATO = %1"_s.arg(Contato);
}

// The send summary as the synchronisation window shows it, one "label|count|note" a row.
QStringList resumo(FormDriver &sincronismo)
{
    auto *grade = qobject_cast<QAbstractItemView *>(sincronismo.widget(u"GResumoRemessa"_s));
    if (!grade)
        return {};
    QStringList linhas;
    for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
        linhas += GridText::cell(*grade, linha, 0) + u'|' + GridText::cell(*grade, linha, 1) + u'|'
            + GridText::cell(*grade, linha, 2);
    return linhas;
}

QStringList resumoCom(const QString &rotulo)
{
    QStringList linhas;
    for (const char *tabela : { "Clientes", "Atendimentos", "Pedidos", "Assistências", "Composições de carga",
                                "Contatos", "Mensagens enviadas" }) {
        const QString nome = QString::fromUtf8(tabela);
        linhas
            += nome + (nome == rotulo ? u"|1|"_s : u"|0|"_s) + (nome == u"Pedidos" ? u" Total R$ 0,00"_s : QString());
    }
    return linhas;
}

// The dataset a register's dialog edits, by its data source's name.
DataSet &linhaDoDialogo(FormDriver &dialogo, const QString &fonte)
{
    return *dialogo.window().findChild<DataSource *>(fonte)->dataSet();
}

} // namespace

// J17: in "Clientes", a column the change mask has no place for (an address's
// status, state registration, SUFRAMA and its date, coordinates, a contact's
// status), changed alone through the address or contact dialog and saved,
// waits to be sent with its mask as it was; the send summary counts it, the
// run takes it to the company, and another notebook of the region receives
// it. Then "Cancelar alterações não enviadas" returns the customer and its
// addresses to as they were received.
class tst_J17ColunasSemMascara : public QObject
{
    Q_OBJECT

private slots:
    void columnChangedAloneReachesTheRegion()
    {
        Journey j;
        {
            // Registrations the address dialog's checks pass, and a city with
            // a tax benefit, which shows the SUFRAMA fields.
            FbTransaction empresa(j.companyServer().database());
            empresa.executeImmediate(u"UPDATE ENDERECO SET INSC_ESTADUAL = 'Isento' WHERE ID_PESSOA = 101"_s);
            empresa.executeImmediate(u"UPDATE ENDERECO SET CNPJ_ENTREGA = '12345678000195', INSC_SUFRAMA = "
                                     u"'100000000', DT_VALIDADE_SUFRAMA = '2030-01-01', LATITUDE = -26.9, "
                                     u"LONGITUDE = -49.1 WHERE ID_ENDERECO = %1"_s.arg(Endereco));
            empresa.executeImmediate(u"UPDATE CIDADE SET BO_DESCONTO_ICMS = 'S' WHERE CODCID = "
                                     u"(SELECT CODCID FROM ENDERECO WHERE ID_ENDERECO = %1)"_s.arg(Endereco));
            empresa.commit();
        }
        CadernoSemJanela outro(j.companyServer(), 88);
        QCOMPARE(outro.sincronizar(), QList<TFalhaSincronismo>());
        QVERIFY(j.firstSynchronisation());

        struct Caso
        {
            QString coluna;
            bool contato;
            std::function<void(FormDriver &)> editar;
            QString valor; // as the company's row shows it
        };
        const auto naLinha = [](const QString &coluna, QVariant valor) {
            // No control writes the coordinates: set on the row the dialog edits.
            return [coluna, valor](FormDriver &dialogo) {
                linhaDoDialogo(dialogo, u"dsTEndereco"_s).fieldByName(coluna).setValue(valor);
            };
        };
        const QList<Caso> casos{
            { u"TP_STATUS"_s, false, [](FormDriver &d) { d.choose(u"dbTP_STATUS"_s, u"INATIVO"_s); }, u"INATIVO"_s },
            { u"INSC_ESTADUAL"_s, false, [](FormDriver &d) { d.type(u"dbINSC_ESTADUAL"_s, u"isento"_s); },
              u"ISENTO"_s },
            { u"INSC_SUFRAMA"_s, false, [](FormDriver &d) { d.type(u"dbInscSuframa"_s, u"200000000"_s); },
              u"200000000"_s },
            { u"DT_VALIDADE_SUFRAMA"_s, false, [](FormDriver &d) { d.type(u"dbDt_Validade_Suframa"_s, u"02012031"_s); },
              u"2031-01-02"_s },
            { u"LATITUDE"_s, false, naLinha(u"LATITUDE"_s, -27.25), u"-27.25"_s },
            { u"LONGITUDE"_s, false, naLinha(u"LONGITUDE"_s, -48.5), u"-48.50"_s },
            { u"TP_STATUS"_s, true, [](FormDriver &d) { d.choose(u"dbTP_STATUS"_s, u"INATIVO"_s); }, u"INATIVO"_s },
        };
        for (const Caso &caso : casos) {
            const QString onde = caso.contato ? u" FROM CONTATO WHERE ID_CONTATO = %1"_s.arg(Contato)
                                              : u" FROM ENDERECO WHERE ID_ENDERECO = %1"_s.arg(Endereco);
            const QString linha = caso.contato ? linhaContato() : linhaEndereco();
            const QString como = caso.coluna.startsWith(u"DT_"_s) ? u"DATE"_s
                : caso.coluna.startsWith(u"L"_s)                  ? u"NUMERIC(9,2)"_s
                                                                  : u"VARCHAR(40)"_s;
            const QString valor = u"SELECT CAST(CAST(%1 AS %2) AS VARCHAR(40))"_s.arg(caso.coluna, como) + onde;
            const QString antes = j.serverValue(linha).toString();
            QVERIFY2(j.serverValue(valor).toString() != caso.valor, qPrintable(caso.coluna));

            QWidget *registro = j.openCustomer(u"alvorada"_s);
            QVERIFY(registro);
            FormDriver pessoa(*registro);
            pessoa.trigger(u"actEdit"_s);
            const QString dialogo = caso.contato ? u"FContato"_s : u"FPessoaEndereco"_s;
            j.whenOpens(dialogo, [&caso](FormDriver &d) {
                const DataSet &editada = linhaDoDialogo(d, caso.contato ? u"dsTContato"_s : u"dsTEndereco"_s);
                QCOMPARE(editada.fieldByName(caso.contato ? u"ID_CONTATO" : u"ID_ENDERECO").asLargeInt(),
                         caso.contato ? Contato : Endereco);
                caso.editar(d);
                d.click(u"bOk"_s);
            });
            if (caso.contato)
                qobject_cast<QTabWidget *>(pessoa.widget(u"pgcDadosPessoa"_s))->setCurrentIndex(1);
            pessoa.trigger(caso.contato ? u"actContatoEditar"_s : u"actEnderecoEditar"_s);
            Journey::saveAndClose(pessoa);

            // Waiting, its mask as it was (no place flagged).
            const QString semFlags(caso.contato ? 1 : 16, u'N');
            QCOMPARE(j.clientValue(u"SELECT CAMPOS_ALTERADOS || '|' || ID_SINCRONISMO"_s + onde).toString(),
                     semFlags + u"|-1"_s);
            QCOMPARE(j.clientValue(valor).toString(), caso.valor);

            QStringList visto;
            j.messages.shown.clear();
            QVERIFY(j.synchronise([&visto](FormDriver &sincronismo) { visto = resumo(sincronismo); }));
            QCOMPARE(visto, resumoCom(caso.contato ? u"Contatos"_s : u"Clientes"_s));
            QCOMPARE(j.messages.texts(), QStringList{ u"Sincronismo concluído!"_s });

            // The company holds the new value and every other column as it was.
            const QString depois = j.serverValue(linha).toString();
            QCOMPARE(j.serverValue(valor).toString(), caso.valor);
            QCOMPARE(depois.split(u'|').size(), antes.split(u'|').size());
            int diferentes = 0;
            for (qsizetype i = 0; i < antes.split(u'|').size(); ++i)
                diferentes += antes.split(u'|').at(i) != depois.split(u'|').at(i);
            QCOMPARE(diferentes, 1);
            QCOMPARE(j.clientValue(linha).toString(), depois);
            QCOMPARE(outro.sincronizar(), QList<TFalhaSincronismo>());
            QCOMPARE(outro.valor(linha).toString(), depois);
        }

        // "Cancelar alterações não enviadas" after the customer and an address
        // were edited: both as received, with no mask, and nothing else touched.
        QWidget *registro = j.openCustomer(u"alvorada"_s);
        QVERIFY(registro);
        FormDriver pessoa(*registro);
        pessoa.trigger(u"actEdit"_s);
        pessoa.type(u"dbFantasia"_s, u"alvorada moveis"_s);
        j.whenOpens(u"FPessoaEndereco"_s, [](FormDriver &d) {
            d.choose(u"dbTP_STATUS"_s, u"ATIVO"_s);
            d.click(u"bOk"_s);
        });
        pessoa.trigger(u"actEnderecoEditar"_s);
        Journey::saveAndClose(pessoa);
        const QString marcas
            = u"SELECT LIST(CAMPOS_ALTERADOS || '|' || ID_SINCRONISMO, ';') FROM (SELECT "
              u"CAMPOS_ALTERADOS, ID_SINCRONISMO FROM CLIENTE WHERE ID_PESSOA = 101 UNION ALL "
              u"SELECT CAMPOS_ALTERADOS, ID_SINCRONISMO FROM ENDERECO WHERE ID_ENDERECO = %1)"_s.arg(Endereco);
        QCOMPARE(j.clientValue(marcas).toString(), u"NSNNNNNNNNN|-1;NNNNNNNNNNNNNNNN|-1"_s);
        registro = j.openCustomer(u"alvorada"_s);
        QVERIFY(registro);
        FormDriver reaberto(*registro);
        reaberto.trigger(u"actCancelarAlteracoes"_s);
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM (SELECT ID_PESSOA FROM CLIENTE WHERE ID_PESSOA = 101 AND "
                               u"ID_SINCRONISMO = 0 AND CAMPOS_ALTERADOS IS NULL UNION ALL SELECT ID_PESSOA FROM "
                               u"ENDERECO WHERE ID_PESSOA = 101 AND ID_SINCRONISMO = 0 AND CAMPOS_ALTERADOS IS NULL)"_s)
                     .toInt(),
                 3);
        QCOMPARE(
            j.clientValue(u"SELECT COUNT(*) FROM CONTATO WHERE ID_CONTATO = %1 AND ID_SINCRONISMO <> 0"_s.arg(Contato))
                .toInt(),
            0);
        reaberto.trigger(u"actClose"_s);
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J17ColunasSemMascara test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j17colunassemmascara.moc"
