#include "CadernoSemJanela.h"
#include "Journey.h"
#include "client/shell/Menu.h"
#include "platform/ui/Application.h"

#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// MÓVEIS ALVORADA, its delivery address (the register lists it first) and its contact.
constexpr qint64 Cliente = 101;
constexpr qint64 Endereco = 1011;
constexpr qint64 Contato = 1010;

// A statement giving the rows of `tabela` that `onde` picks as one text,
// every column but the marker and the mask (which each database keeps its
// own), in the key's order.
QString linhasInteiras(Journey &j, const QString &tabela, const QString &chave, const QString &onde)
{
    FbTransaction leitura(j.companyServer().database());
    FbStatement colunas(leitura,
                        u"SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T "
                        u"ORDER BY RDB$FIELD_POSITION"_s);
    colunas.setString(u"T", tabela);
    colunas.open();
    QStringList partes;
    while (colunas.fetch()) {
        const QString coluna = colunas.value(0).toString();
        if (coluna != u"ID_SINCRONISMO" && coluna != u"CAMPOS_ALTERADOS")
            partes += u"COALESCE(CAST(%1 AS VARCHAR(60)), '-')"_s.arg(coluna);
    }
    return u"SELECT LIST(LINHA, ';') FROM (SELECT "_s + partes.join(u" || '|' || "_s) + u" AS LINHA FROM "_s + tabela
        + u" WHERE "_s + onde + u" ORDER BY "_s + chave + u")"_s;
}

} // namespace

// J18: three notebooks of the demo region, this one driven through its
// window (equipment 77) and two others (88 and 89). After "Cancelar
// alterações não enviadas" and a run, this notebook's customer and addresses
// equal the company's, whole. A colleague's change of a column the change
// mask has no place for (an address's status, a SUFRAMA date, a contact's
// status) survives this notebook's send of the same row made one run behind
// (its change of another column is taken), and every notebook ends with the
// company's row.
class tst_J18CadernosDaEquipe : public QObject
{
    Q_OBJECT

private slots:
    void cancelAndStaleCopies()
    {
        Journey j;
        {
            // A city with a tax benefit, which shows the SUFRAMA fields.
            FbTransaction empresa(j.companyServer().database());
            empresa.executeImmediate(
                u"UPDATE ENDERECO SET INSC_ESTADUAL = 'ISENTO' WHERE ID_PESSOA = %1"_s.arg(Cliente));
            empresa.executeImmediate(u"UPDATE ENDERECO SET INSC_SUFRAMA = '100000000', DT_VALIDADE_SUFRAMA = "
                                     u"'2030-01-01' WHERE ID_ENDERECO = %1"_s.arg(Endereco));
            empresa.executeImmediate(u"UPDATE CIDADE SET BO_DESCONTO_ICMS = 'S' WHERE CODCID = "
                                     u"(SELECT CODCID FROM ENDERECO WHERE ID_ENDERECO = %1)"_s.arg(Endereco));
            empresa.commit();
        }
        CadernoSemJanela b(j.companyServer(), 88);
        CadernoSemJanela c(j.companyServer(), 89);
        QVERIFY(j.firstSynchronisation());
        QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
        QCOMPARE(c.sincronizar(), QList<TFalhaSincronismo>());

        const QString cliente = linhasInteiras(j, u"CLIENTE"_s, u"ID_PESSOA"_s, u"ID_PESSOA = %1"_s.arg(Cliente));
        const QString enderecos = linhasInteiras(j, u"ENDERECO"_s, u"ID_ENDERECO"_s, u"ID_PESSOA = %1"_s.arg(Cliente));
        const QString contato = linhasInteiras(j, u"CONTATO"_s, u"ID_CONTATO"_s, u"ID_CONTATO = %1"_s.arg(Contato));
        const auto iguais = [&](const QString &sql) {
            const QString daEmpresa = j.serverValue(sql).toString();
            QVERIFY(!daEmpresa.isEmpty());
            QCOMPARE(j.clientValue(sql).toString(), daEmpresa);
            QCOMPARE(b.valor(sql).toString(), daEmpresa);
            QCOMPARE(c.valor(sql).toString(), daEmpresa);
        };

        // The trade name and an address's status edited, saved, cancelled:
        // the next run brings the company's rows back, nothing sent.
        {
            QWidget *registro = j.openCustomer(u"alvorada"_s);
            QVERIFY(registro);
            FormDriver pessoa(*registro);
            pessoa.trigger(u"actEdit"_s);
            pessoa.type(u"dbFantasia"_s, u"alvorada 2"_s);
            j.whenOpens(u"FPessoaEndereco"_s, [](FormDriver &d) {
                d.choose(u"dbTP_STATUS"_s, u"INATIVO"_s);
                d.click(u"bOk"_s);
            });
            pessoa.trigger(u"actEnderecoEditar"_s);
            Journey::saveAndClose(pessoa);
        }
        QCOMPARE(
            j.clientValue(u"SELECT FANTASIA || '|' || ID_SINCRONISMO FROM CLIENTE WHERE ID_PESSOA = %1"_s.arg(Cliente))
                .toString(),
            u"ALVORADA 2|-1"_s);
        {
            QWidget *registro = j.openCustomer(u"alvorada"_s);
            QVERIFY(registro);
            FormDriver pessoa(*registro);
            pessoa.trigger(u"actCancelarAlteracoes"_s);
            pessoa.trigger(u"actClose"_s);
        }
        j.messages.shown.clear();
        QVERIFY(j.synchronise());
        QCOMPARE(j.messages.texts(), QStringList{ u"Sincronismo concluído!"_s });
        QCOMPARE(j.serverValue(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = %1"_s.arg(Cliente)).toString(),
                 u"ALVORADA"_s);
        iguais(cliente);
        iguais(enderecos);

        // A colleague's change on notebook 88, sent; then this notebook, one
        // run behind, changes another column of the same row and sends.
        struct Caso
        {
            QString nome;
            QString colega; // the colleague's change, as its register saves it
            QString dialogo;
            QString acao;
            std::function<void(FormDriver &)> editar;
            QString valores; // the company's columns afterwards: the colleague's, then this notebook's
            QString consulta;
        };
        const QString doEndereco = u" FROM ENDERECO WHERE ID_ENDERECO = %1"_s.arg(Endereco);
        const QList<Caso> casos{
            { u"an address set INATIVO, its street edited elsewhere"_s,
              u"UPDATE ENDERECO SET TP_STATUS = 'INATIVO', ID_SINCRONISMO = -1 WHERE ID_ENDERECO = %1"_s.arg(Endereco),
              u"FPessoaEndereco"_s, u"actEnderecoEditar"_s,
              [](FormDriver &d) { d.type(u"dbDS_LOGRADOURO"_s, u"das palmeiras"_s); }, u"INATIVO|DAS PALMEIRAS"_s,
              u"SELECT TP_STATUS || '|' || DS_LOGRADOURO"_s + doEndereco },
            { u"a SUFRAMA date, the SUFRAMA number edited elsewhere"_s,
              u"UPDATE ENDERECO SET DT_VALIDADE_SUFRAMA = '2031-06-30', ID_SINCRONISMO = -1 WHERE ID_ENDERECO = %1"_s
                  .arg(Endereco),
              u"FPessoaEndereco"_s, u"actEnderecoEditar"_s,
              [](FormDriver &d) { d.type(u"dbInscSuframa"_s, u"200000000"_s); }, u"2031-06-30|200000000"_s,
              u"SELECT CAST(CAST(DT_VALIDADE_SUFRAMA AS DATE) AS VARCHAR(10)) || '|' || INSC_SUFRAMA"_s + doEndereco },
            { u"a contact set INATIVO, its name edited elsewhere"_s,
              u"UPDATE CONTATO SET TP_STATUS = 'INATIVO', ID_SINCRONISMO = -1 WHERE ID_CONTATO = %1"_s.arg(Contato),
              u"FContato"_s, u"actContatoEditar"_s, [](FormDriver &d) { d.type(u"dbNomeContato"_s, u"joana"_s); },
              u"INATIVO|JOANA"_s,
              u"SELECT TP_STATUS || '|' || DS_NOME FROM CONTATO WHERE ID_CONTATO = %1"_s.arg(Contato) },
        };
        for (const Caso &caso : casos) {
            b.banco->run(caso.colega);
            QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
            QCOMPARE(b.avisos, QStringList());

            QWidget *registro = j.openCustomer(u"alvorada"_s);
            QVERIFY(registro);
            FormDriver pessoa(*registro);
            pessoa.trigger(u"actEdit"_s);
            j.whenOpens(caso.dialogo, [&caso](FormDriver &d) {
                caso.editar(d);
                d.click(u"bOk"_s);
            });
            if (caso.dialogo == u"FContato")
                qobject_cast<QTabWidget *>(pessoa.widget(u"pgcDadosPessoa"_s))->setCurrentIndex(1);
            pessoa.trigger(caso.acao);
            Journey::saveAndClose(pessoa);
            j.messages.shown.clear();
            QVERIFY(j.synchronise());
            QCOMPARE(j.messages.texts(), QStringList{ u"Sincronismo concluído!"_s });

            QCOMPARE(j.serverValue(caso.consulta).toString(), caso.valores);
            QCOMPARE(j.clientValue(caso.consulta).toString(), caso.valores);
            QCOMPARE(b.sincronizar(), QList<TFalhaSincronismo>());
            QCOMPARE(c.sincronizar(), QList<TFalhaSincronismo>());
            QCOMPARE(b.valor(caso.consulta).toString(), caso.valores);
            iguais(enderecos);
            iguais(contato);
        }
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J18CadernosDaEquipe test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j18cadernosdaequipe.moc"
