#include "CadernoSemJanela.h"
#include "Journey.h"
#include "client/shell/Menu.h"
#include "platform/ui/Application.h"

#include <QTabWidget>
#include <QTest>

#include <optional>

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

// The demo region's company and three of its notebooks, synchronised: this
// one driven through its window (equipment 77) and two others (88 and 89).
struct Equipe
{
    Journey j;
    std::optional<CadernoSemJanela> b;
    std::optional<CadernoSemJanela> c;

    // The value of `sql` at the company, on this notebook, on 88 and on 89.
    QStringList nasQuatro(const QString &sql)
    {
        return { j.serverValue(sql).toString(), j.clientValue(sql).toString(), b->valor(sql).toString(),
                 c->valor(sql).toString() };
    }
};

// J18: after "Cancelar alterações não enviadas" and a run, this notebook's
// customer and addresses equal the company's, whole. A colleague's change of
// a column the change mask has no place for (an address's status, a SUFRAMA
// date, a contact's status) survives this notebook's send of the same row
// made one run behind (its change of another column is taken), and every
// notebook ends with the company's row.
class tst_J18CadernosDaEquipe : public QObject
{
    Q_OBJECT

    // The three notebooks after their first runs, with a city of a tax
    // benefit, which shows the SUFRAMA fields.
    static void preparar(Equipe &e)
    {
        {
            FbTransaction empresa(e.j.companyServer().database());
            empresa.executeImmediate(
                u"UPDATE ENDERECO SET INSC_ESTADUAL = 'ISENTO' WHERE ID_PESSOA = %1"_s.arg(Cliente));
            empresa.executeImmediate(u"UPDATE ENDERECO SET INSC_SUFRAMA = '100000000', DT_VALIDADE_SUFRAMA = "
                                     u"'2030-01-01' WHERE ID_ENDERECO = %1"_s.arg(Endereco));
            empresa.executeImmediate(u"UPDATE CIDADE SET BO_DESCONTO_ICMS = 'S' WHERE CODCID = "
                                     u"(SELECT CODCID FROM ENDERECO WHERE ID_ENDERECO = %1)"_s.arg(Endereco));
            empresa.commit();
        }
        e.b.emplace(e.j.companyServer(), 88);
        e.c.emplace(e.j.companyServer(), 89);
        QVERIFY(e.j.firstSynchronisation());
        QCOMPARE(e.b->sincronizar(), QList<TFalhaSincronismo>());
        QCOMPARE(e.c->sincronizar(), QList<TFalhaSincronismo>());
    }

    // The rows `sql` gives are the same at the company and on the three
    // notebooks.
    static void iguais(Equipe &e, const QString &sql)
    {
        const QStringList valores = e.nasQuatro(sql);
        QVERIFY(!valores.first().isEmpty());
        QCOMPARE(valores, QStringList(4, valores.first()));
    }

private slots:
    // The trade name and an address's status edited, saved, cancelled: the
    // next run brings the company's rows back, nothing sent.
    void cancelBringsTheCompanysRowsBack()
    {
        Equipe e;
        preparar(e);
        if (QTest::currentTestFailed())
            return;
        Journey &j = e.j;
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
        iguais(e, linhasInteiras(j, u"CLIENTE"_s, u"ID_PESSOA"_s, u"ID_PESSOA = %1"_s.arg(Cliente)));
        iguais(e, linhasInteiras(j, u"ENDERECO"_s, u"ID_ENDERECO"_s, u"ID_PESSOA = %1"_s.arg(Cliente)));
    }

    // A colleague's change on notebook 88, sent; then this notebook, one run
    // behind, changes another column of the same row and sends.
    void staleCopyKeepsTheColleaguesChange_data()
    {
        QTest::addColumn<QString>("colega"); // the colleague's change, as its register saves it
        QTest::addColumn<QString>("dialogo");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("valores"); // the colleague's column, then this notebook's
        const QString doEndereco = u" FROM ENDERECO WHERE ID_ENDERECO = %1"_s.arg(Endereco);
        QTest::newRow("an address set INATIVO, its street edited elsewhere")
            << u"UPDATE ENDERECO SET TP_STATUS = 'INATIVO', ID_SINCRONISMO = -1 WHERE ID_ENDERECO = %1"_s.arg(Endereco)
            << u"FPessoaEndereco"_s << u"actEnderecoEditar"_s << u"dbDS_LOGRADOURO"_s << u"das palmeiras"_s
            << u"SELECT TP_STATUS || '|' || DS_LOGRADOURO"_s + doEndereco << u"INATIVO|DAS PALMEIRAS"_s;
        QTest::newRow("a SUFRAMA date, the SUFRAMA number edited elsewhere")
            << u"UPDATE ENDERECO SET DT_VALIDADE_SUFRAMA = '2031-06-30', ID_SINCRONISMO = -1 WHERE ID_ENDERECO = %1"_s
                   .arg(Endereco)
            << u"FPessoaEndereco"_s << u"actEnderecoEditar"_s << u"dbInscSuframa"_s << u"200000000"_s
            << u"SELECT CAST(CAST(DT_VALIDADE_SUFRAMA AS DATE) AS VARCHAR(10)) || '|' || INSC_SUFRAMA"_s + doEndereco
            << u"2031-06-30|200000000"_s;
        QTest::newRow("a contact set INATIVO, its name edited elsewhere")
            << u"UPDATE CONTATO SET TP_STATUS = 'INATIVO', ID_SINCRONISMO = -1 WHERE ID_CONTATO = %1"_s.arg(Contato)
            << u"FContato"_s << u"actContatoEditar"_s << u"dbNomeContato"_s << u"joana"_s
            << u"SELECT TP_STATUS || '|' || DS_NOME FROM CONTATO WHERE ID_CONTATO = %1"_s.arg(Contato)
            << u"INATIVO|JOANA"_s;
    }
    void staleCopyKeepsTheColleaguesChange()
    {
        QFETCH(QString, colega);
        QFETCH(QString, dialogo);
        QFETCH(QString, acao);
        QFETCH(QString, campo);
        QFETCH(QString, digitado);
        QFETCH(QString, consulta);
        QFETCH(QString, valores);
        Equipe e;
        preparar(e);
        if (QTest::currentTestFailed())
            return;
        Journey &j = e.j;
        e.b->banco->run(colega);
        QCOMPARE(e.b->sincronizar(), QList<TFalhaSincronismo>());
        QCOMPARE(e.b->avisos, QStringList());

        QWidget *registro = j.openCustomer(u"alvorada"_s);
        QVERIFY(registro);
        FormDriver pessoa(*registro);
        pessoa.trigger(u"actEdit"_s);
        j.whenOpens(dialogo, [&](FormDriver &d) {
            d.type(campo, digitado);
            d.click(u"bOk"_s);
        });
        if (dialogo == u"FContato")
            qobject_cast<QTabWidget *>(pessoa.widget(u"pgcDadosPessoa"_s))->setCurrentIndex(1);
        pessoa.trigger(acao);
        Journey::saveAndClose(pessoa);
        j.messages.shown.clear();
        QVERIFY(j.synchronise());
        QCOMPARE(j.messages.texts(), QStringList{ u"Sincronismo concluído!"_s });
        QCOMPARE(e.c->sincronizar(), QList<TFalhaSincronismo>());
        QCOMPARE(e.b->sincronizar(), QList<TFalhaSincronismo>());
        QCOMPARE(e.nasQuatro(consulta), QStringList(4, valores));
        iguais(e, linhasInteiras(j, u"ENDERECO"_s, u"ID_ENDERECO"_s, u"ID_PESSOA = %1"_s.arg(Cliente)));
        iguais(e, linhasInteiras(j, u"CONTATO"_s, u"ID_CONTATO"_s, u"ID_CONTATO = %1"_s.arg(Contato)));
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J18CadernosDaEquipe test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j18cadernosdaequipe.moc"
