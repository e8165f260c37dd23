#include "CadernoSemJanela.h"
#include "Journey.h"
#include "client/shell/Menu.h"
#include "platform/ui/Application.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// MÓVEIS ALVORADA's delivery address (the register lists it first), moved
// to Joinville (SC) so that a registration of that state can be typed.
constexpr qint64 Endereco = 1011;
const QString Registro = u"Endereço DO COMÉRCIO, 7 do cliente MÓVEIS ALVORADA LTDA"_s;

QString aviso(const QString &campo, const QString &salvo, const QString &mantido)
{
    return u"A empresa não manteve uma alteração salva neste equipamento: outro equipamento alterou o mesmo "
           u"campo antes, e fica a alteração que chegou primeiro à empresa.\n"
           u"- %1, campo \"%2\": salvo neste equipamento \"%3\", mantido pela empresa \"%4\"."_s.arg(Registro, campo,
                                                                                                     salvo, mantido);
}

} // namespace

// J19: a column the change mask has no place for (the state registration,
// the SUFRAMA number and its date) changed through the address dialog on
// this notebook, one run behind a colleague's notebook (88) that changed the
// same column and sent first: the company keeps the colleague's value, and
// this notebook's run says so, naming the address, the field and both
// values, before "Sincronismo concluído!". A change the company kept, and a
// colleague's change of a column this notebook did not touch, are not told.
class tst_J19AlteracaoNaoMantida : public QObject
{
    Q_OBJECT

private slots:
    void changeNotKeptIsTold()
    {
        Journey j;
        {
            FbTransaction empresa(j.companyServer().database());
            empresa.executeImmediate(u"UPDATE ENDERECO SET INSC_ESTADUAL = 'ISENTO' WHERE ID_PESSOA = 101"_s);
            empresa.executeImmediate(u"UPDATE ENDERECO SET CODCID = '4209102', INSC_SUFRAMA = '100000000', "
                                     u"DT_VALIDADE_SUFRAMA = '2030-01-01' WHERE ID_ENDERECO = %1"_s.arg(Endereco));
            // A city with a tax benefit shows the SUFRAMA fields.
            empresa.executeImmediate(u"UPDATE CIDADE SET BO_DESCONTO_ICMS = 'S' WHERE CODCID = '4209102'"_s);
            empresa.commit();
        }
        CadernoSemJanela colega(j.companyServer(), 88);
        QVERIFY(j.firstSynchronisation());
        QCOMPARE(colega.sincronizar(), QList<TFalhaSincronismo>());

        const QString doEndereco = u" FROM ENDERECO WHERE ID_ENDERECO = %1"_s.arg(Endereco);
        struct Caso
        {
            QString nome;
            QString colega; // the colleague's change, sent before this notebook's run; none: nothing
            std::function<void(FormDriver &)> editar; // this notebook's, in the address dialog
            QString consulta;
            QString valor; // the company's and both notebooks' afterwards
            QStringList mensagens; // this notebook's run
        };
        const QString concluido = u"Sincronismo concluído!"_s;
        const QList<Caso> casos{
            { u"the state registration"_s,
              u"UPDATE ENDERECO SET INSC_ESTADUAL = '254897665', ID_SINCRONISMO = -1 WHERE ID_ENDERECO = %1"_s.arg(
                  Endereco),
              [](FormDriver &d) { d.type(u"dbINSC_ESTADUAL"_s, u"254897657"_s); },
              u"SELECT INSC_ESTADUAL"_s + doEndereco,
              u"254897665"_s,
              { aviso(u"Insc. Estadual"_s, u"254897657"_s, u"254897665"_s), concluido } },
            { u"the SUFRAMA number"_s,
              u"UPDATE ENDERECO SET INSC_SUFRAMA = '300000000', ID_SINCRONISMO = -1 WHERE ID_ENDERECO = %1"_s.arg(
                  Endereco),
              [](FormDriver &d) { d.type(u"dbInscSuframa"_s, u"200000000"_s); },
              u"SELECT INSC_SUFRAMA"_s + doEndereco,
              u"300000000"_s,
              { aviso(u"Insc. Suframa"_s, u"200000000"_s, u"300000000"_s), concluido } },
            { u"the SUFRAMA date"_s,
              u"UPDATE ENDERECO SET DT_VALIDADE_SUFRAMA = '2031-06-30', ID_SINCRONISMO = -1 WHERE ID_ENDERECO = "
              u"%1"_s.arg(Endereco),
              [](FormDriver &d) { d.type(u"dbDt_Validade_Suframa"_s, u"02012031"_s); },
              u"SELECT CAST(CAST(DT_VALIDADE_SUFRAMA AS DATE) AS VARCHAR(10))"_s + doEndereco,
              u"2031-06-30"_s,
              { aviso(u"Data validade"_s, u"02/01/2031"_s, u"30/06/2031"_s), concluido } },
            { u"a change the company kept"_s,
              {},
              [](FormDriver &d) { d.type(u"dbInscSuframa"_s, u"400000000"_s); },
              u"SELECT INSC_SUFRAMA"_s + doEndereco,
              u"400000000"_s,
              { concluido } },
            { u"the colleague's change of a column this notebook did not touch"_s,
              u"UPDATE ENDERECO SET INSC_ESTADUAL = '254897657', ID_SINCRONISMO = -1 WHERE ID_ENDERECO = %1"_s.arg(
                  Endereco),
              [](FormDriver &d) { d.type(u"dbInscSuframa"_s, u"500000000"_s); },
              u"SELECT INSC_ESTADUAL || '|' || INSC_SUFRAMA"_s + doEndereco,
              u"254897657|500000000"_s,
              { concluido } },
        };
        for (const Caso &caso : casos) {
            if (!caso.colega.isEmpty()) {
                colega.banco->run(caso.colega);
                QCOMPARE(colega.sincronizar(), QList<TFalhaSincronismo>());
            }

            QWidget *registro = j.openCustomer(u"alvorada"_s);
            QVERIFY2(registro, qPrintable(caso.nome));
            FormDriver pessoa(*registro);
            pessoa.trigger(u"actEdit"_s);
            j.whenOpens(u"FPessoaEndereco"_s, [&caso](FormDriver &d) {
                caso.editar(d);
                d.click(u"bOk"_s);
            });
            pessoa.trigger(u"actEnderecoEditar"_s);
            Journey::saveAndClose(pessoa);
            j.messages.shown.clear();
            QVERIFY2(j.synchronise(), qPrintable(caso.nome));
            QCOMPARE(j.messages.texts(), caso.mensagens);

            QCOMPARE(j.serverValue(caso.consulta).toString(), caso.valor);
            QCOMPARE(j.clientValue(caso.consulta).toString(), caso.valor);
            QCOMPARE(colega.sincronizar(), QList<TFalhaSincronismo>());
            QCOMPARE(colega.valor(caso.consulta).toString(), caso.valor);
            QCOMPARE(colega.avisos, QStringList());
            // Told once: the next run says only that it ended.
            j.messages.shown.clear();
            QVERIFY(j.synchronise());
            QCOMPARE(j.messages.texts(), QStringList{ concluido });
        }
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J19AlteracaoNaoMantida test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j19alteracaonaomantida.moc"
