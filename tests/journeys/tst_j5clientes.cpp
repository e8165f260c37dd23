#include "Journey.h"
#include "client/backoffice/Etiquetas.h"
#include "client/shell/Menu.h"
#include "platform/data/FbTransaction.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/Application.h"
#include "server/StandInServer.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A phone of the current tab's list, typed in the phone dialog.
void adicionarTelefone(Journey &j, FormDriver &pessoa, const QString &numero, const QString &tipo)
{
    j.whenOpens(u"FTelefone"_s, [numero, tipo](FormDriver &telefone) {
        telefone.type(u"dbNR_TELEFONE"_s, numero);
        telefone.choose(u"dbTP_TELEFONE"_s, tipo);
        telefone.click(u"bOk"_s);
    });
    pessoa.trigger(u"actTelefoneAdicionar"_s);
}

} // namespace

// J5: after the demo's first synchronisation, "Clientes" finds a demo
// customer through the customer search and registers a new company with its
// address in SAO PAULO, its phone and invoice e-mail and a contact; the next
// synchronisation sends it to the company server once.
class tst_J5Clientes : public QObject
{
    Q_OBJECT

private slots:
    void newCustomerReachesTheCompany()
    {
        Journey j;
        // The company keeps MÓVEIS ALVORADA's registrations as "Isento" and a
        // formatted number; its delivery address has the phone and invoice
        // e-mail the demo gives every one.
        {
            FbTransaction empresa(j.companyServer().database());
            empresa.executeImmediate(u"UPDATE ENDERECO SET INSC_ESTADUAL = 'Isento' WHERE ID_ENDERECO = 1010"_s);
            empresa.executeImmediate(
                u"UPDATE ENDERECO SET INSC_ESTADUAL = '110.042.490.114' WHERE ID_ENDERECO = 1011"_s);
            empresa.commit();
        }
        QVERIFY(j.firstSynchronisation());
        QCOMPARE(j.clientValue(u"SELECT DS_CIDADE FROM CIDADE WHERE CODCID = '3550308'"_s).toString(), u"SAO PAULO"_s);
        const QString ramo
            = j.clientValue(u"SELECT FIRST 1 DS_RAMO_ATIVIDADE_INTERNO FROM RAMO_ATIVIDADE_INTERNO ORDER BY 1"_s)
                  .toString();

        QVERIFY(j.trigger(u"actClientes"_s));
        QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janela);
        FormDriver pessoa(*janela->widget());
        QCOMPARE(pessoa.window().objectName(), u"FPessoa"_s);

        // A demo customer found by part of its name, through the customer search.
        j.whenOpens(u"FClientesConsulta"_s, [](FormDriver &consulta) {
            auto *opcoes = qobject_cast<QListWidget *>(consulta.widget(u"ListaOpcoes"_s));
            QVERIFY(opcoes);
            opcoes->setCurrentRow(6); // "Contido na Razão Social"
            QCOMPARE(opcoes->currentItem()->text(), u"Contido na Razão Social"_s);
            consulta.key(u"ListaOpcoes"_s, Qt::Key_Return);
            consulta.type(u"edContido"_s, u"alvorada"_s);
            consulta.key(u"edContido"_s, Qt::Key_Tab);
            consulta.click(u"bSelecionar"_s);
        });
        pessoa.click(u"bCodCli"_s);
        QCOMPARE(pessoa.widget(u"dbRazSoc"_s)->property("text").toString(), u"MÓVEIS ALVORADA LTDA"_s);

        // Its trade name changed and saved: the registrations as received pass
        // the check and stay as they were, and nothing else is asked for.
        // Its fiscal situation is one the panel knows.
        QVERIFY(!pessoa.text(u"pnlSituacaoFiscal"_s).trimmed().isEmpty());
        pessoa.trigger(u"actEdit"_s);
        pessoa.type(u"dbFantasia"_s, u"alvorada moveis"_s);
        {
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            pessoa.trigger(u"actSave"_s);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        const QString alvorada = u"SELECT FANTASIA || '/' || ID_SINCRONISMO FROM CLIENTE WHERE ID_PESSOA = 101"_s;
        QCOMPARE(j.clientValue(alvorada).toString(), u"ALVORADA MOVEIS/-1"_s);
        const QString inscricoes = u"SELECT LIST(INSC_ESTADUAL, '|') FROM (SELECT INSC_ESTADUAL FROM ENDERECO "
                                   "WHERE ID_PESSOA = 101 ORDER BY ID_ENDERECO)"_s;
        QCOMPARE(j.clientValue(inscricoes).toString(), u"Isento|110.042.490.114"_s);

        pessoa.trigger(u"actAdd"_s);
        pessoa.click(u"DBRadioGroupTP_PESSOA_JURIDICA"_s);
        pessoa.type(u"dbCNPJ"_s, u"47381265000140"_s);
        pessoa.type(u"dbRazSoc"_s, u"moveis silva ltda"_s);
        pessoa.type(u"dbFantasia"_s, u"moveis silva"_s);
        pessoa.choose(u"dbRamoAtv"_s, ramo);

        j.whenOpens(u"FPessoaEndereco"_s, [](FormDriver &endereco) {
            endereco.key(u"dbBO_ENDERECO_PRINCIPAL"_s, Qt::Key_Space);
            endereco.choose(u"dbCidade"_s, u"SAO PAULO"_s);
            endereco.choose(u"dbId_TipoLogradouro"_s, u"AVENIDA"_s);
            endereco.type(u"dbDS_LOGRADOURO"_s, u"paulista"_s);
            endereco.type(u"dbNR_LOGRADOURO"_s, u"1000"_s);
            endereco.type(u"dbBAIRRO"_s, u"bela vista"_s);
            endereco.type(u"dbCEP"_s, u"01310100"_s);
            endereco.type(u"dbINSC_ESTADUAL"_s, u"isento"_s);
            endereco.click(u"bOk"_s);
        });
        pessoa.trigger(u"actEnderecoAdicionar"_s);
        adicionarTelefone(j, pessoa, u"1133334444"_s, u"COMERCIAL"_s);
        j.whenOpens(u"FEmail"_s, [](FormDriver &email) {
            email.type(u"dbEMAIL"_s, u"nfe@moveissilva.com.br"_s);
            email.choose(u"dbTP_FINALIDADE_EMAIL"_s, u"NFE"_s);
            email.click(u"bOk"_s);
        });
        pessoa.trigger(u"actEmailAdicionar"_s);

        qobject_cast<QTabWidget *>(pessoa.widget(u"pgcDadosPessoa"_s))->setCurrentIndex(1);
        j.whenOpens(u"FContato"_s, [](FormDriver &contato) {
            contato.type(u"dbNomeContato"_s, u"ana"_s);
            contato.click(u"bOk"_s);
        });
        pessoa.trigger(u"actContatoAdicionar"_s);
        adicionarTelefone(j, pessoa, u"11999998888"_s, u"CELULAR"_s);
        {
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            pessoa.trigger(u"actSave"_s);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        const QString novo = u"SELECT COUNT(*) FROM CLIENTE WHERE RAZAO_SOCIAL = 'MOVEIS SILVA LTDA'"_s;
        QCOMPARE(j.clientValue(novo).toInt(), 1);
        QCOMPARE(
            j.clientValue(u"SELECT ID_SINCRONISMO FROM CLIENTE WHERE RAZAO_SOCIAL = 'MOVEIS SILVA LTDA'"_s).toInt(),
            -1);
        QCOMPARE(j.serverValue(novo).toInt(), 0);

        // The register excludes the synchronisation while it is open.
        QVERIFY(j.trigger(u"actSincronismo"_s));
        QCOMPARE(j.messages.texts().last(),
                 u"Não é possível iniciar uma nova transação, existe outro formulário em uso."_s);

        pessoa.trigger(u"actClose"_s);
        QPointer<QWidget> registro(&pessoa.window());
        QVERIFY(Journey::waitUntil([&registro] { return !registro; })); // released, no longer in use
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(novo).toInt(), 1);
        QCOMPARE(j.serverValue(u"SELECT FANTASIA FROM CLIENTE WHERE ID_PESSOA = 101"_s).toString(),
                 u"ALVORADA MOVEIS"_s);
        QCOMPARE(j.serverValue(inscricoes).toString(), u"Isento|110.042.490.114"_s);
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM ENDERECO E JOIN CLIENTE C ON C.ID_PESSOA = E.ID_PESSOA "
                               "WHERE C.RAZAO_SOCIAL = 'MOVEIS SILVA LTDA' AND E.CODCID = '3550308'"_s)
                     .toInt(),
                 1);
        // Sent once: a later synchronisation sends it no more.
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(novo).toInt(), 1);

        // Its mailing label: the whole code and the house number, read back from the PDF.
        const QString codigo
            = j.clientValue(u"SELECT ID_PESSOA FROM CLIENTE WHERE RAZAO_SOCIAL = 'MOVEIS SILVA LTDA'"_s).toString();
        QVERIFY(codigo.toLongLong() < -std::numeric_limits<int>::max());
        QTemporaryDir pasta;
        const QString etiquetas = pasta.filePath(u"etiquetas.pdf"_s);
        j.whenOpens(u"FEtiquetas"_s, [&](FormDriver &f) {
            auto *tela = qobject_cast<TFEtiquetas *>(&f.window());
            QVERIFY(tela);
            tela->setVisualizar([etiquetas](const report::ReportDocument &documento) {
                QVERIFY(report::exportReportPdf(documento, etiquetas));
            });
            f.type(u"edCodigo"_s, codigo);
            f.key(u"edCodigo"_s, Qt::Key_Tab);
            f.click(u"btnImprimir"_s);
            f.click(u"btnSair"_s);
        });
        QVERIFY(j.trigger(u"actEmissaoEtiquetas"_s));
        QProcess pdftotext;
        pdftotext.start(u"pdftotext"_s, { u"-layout"_s, etiquetas, u"-"_s });
        QVERIFY(pdftotext.waitForFinished());
        const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        QVERIFY2(texto.contains(u"PAULISTA, 1000"_s), qPrintable(texto));
        QVERIFY2(texto.contains(u"Cód.: "_s + codigo), qPrintable(texto));
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J5Clientes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j5clientes.moc"
