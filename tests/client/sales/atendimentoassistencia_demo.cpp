// The after-sales request editor and its dialogs over the tests' database,
// on a request of the call with a collected and a replaced item: -e the
// editor (the default), -t the exploded view with a shape clicked, -m the
// reason, -p the product picker, -r the collect dialog, -d the date dialog,
// -q the quantity of a component, -l the delivery address: for looking at
// them alone.
#include "AssistenciaFixture.h"

#include "client/sales/AssistenciaItens.h"
#include "client/sales/AssistenciaLocalEntrega.h"
#include "client/sales/AssistenciaTroca.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoAssistencia.h"
#include "client/sales/AtendimentoAssistenciaDados.h"
#include "client/sales/AtendimentoDados.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/visual/QNImageMapper.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

// Builds the editor on request -70, then either leaves it running or brings its data sets into the
// state a dialog expects and runs that dialog. The exit code is 0 when the dialog is accepted, 1
// when it is not and 2 for an unknown mode.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"-e"_s;
    ScreenTestContext db;
    semearAssistencia(db);
    // Item -71 collects 3 pieces, and its two manufacturing dates account for them: 2 + 1 = 3.
    // Item -72 is the replaced one. Inserts without a column list depend on the column order of
    // the table, so a new column there means changing them.
    for (const QString &sql :
         { u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_ATENDIMENTO, ID_PESSOA, DT_ASSISTENCIA, ID_SINCRONISMO) "
           "VALUES (-70, -10, -20, '2026-12-15 10:00', -1)"_s,
           u"INSERT INTO ASSISTENCIA_PRODUTO VALUES (-71, -70, 1, 'CAD', 10, 'CAD', 10, 3, 'RETIRAR', -1, NULL)"_s,
           u"INSERT INTO ASSISTENCIA_PRODUTO VALUES (-72, -70, 1, 'PE', 10, 'MESA', 10, 1, 'TROCAR', -1, NULL)"_s,
           u"INSERT INTO ASSISTENCIA_DTFABRICACAO VALUES (-73, -71, '2026-01-10', 2, -1)"_s,
           u"INSERT INTO ASSISTENCIA_DTFABRICACAO VALUES (-74, -71, '2026-02-15', 1, -1)"_s,
           u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('4205', 'JOINVILLE', 'SC', 'BRASIL')"_s,
           u"INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA')"_s,
           u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, BAIRRO, "
           "CEP, CODCID, BO_ENDERECO_ENTREGA, TP_STATUS) VALUES (-80, -20, 1, 'DAS PALMEIRAS', '120', 'CENTRO', "
           "'89201000', '4205', 'S', 'ATIVO')"_s,
           u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS) "
           "VALUES (-81, -80, '4734330000', 'COMERCIAL', 'ATIVO')"_s })
        db.run(sql);
    db.context.setRegiaoLogada([] { return qint64(7); });

    QWidget principal;
    new TQNTransactionControlManager(&principal);
    TFAtendimento atendimento(db.context, {});
    auto *editor = new TFAtendimentoAssistencia(db.context, atendimento.dados(), { 1, {} });
    editor->resize(1100, 600);
    editor->show();
    // Loads the request before any mode runs, because the dialogs below work on the editor's data
    // sets.
    editor->EditarAssistencia(-70);
    // The editor alone needs the application's event loop; the other modes get theirs from the
    // dialog's exec().
    if (modo == u"-e")
        return app.exec();

    QueryDataSet &itens = editor->dados().TitensAssistencia();
    std::unique_ptr<QDialog> dialogo;
    if (modo == u"-t" || modo == u"-q" || modo == u"-m" || modo == u"-p") {
        // Starts a new item for component TAMPO of MESA and leaves it unposted, so the dialog
        // opens on a row still being entered.
        itens.append();
        itens.fieldByName(u"CD_PRODUTO_PAI").setAsString(u"MESA"_s);
        itens.fieldByName(u"CD_DERIVACAO_PAI").setValue(10);
        itens.fieldByName(u"CD_COMPONENTE").setAsString(u"TAMPO"_s);
        itens.fieldByName(u"CD_DERIVACAO_COMPONENTE").setValue(10);
        if (modo == u"-t") {
            // Held by its own type first, since impImagem is not reachable through QDialog;
            // dialogo then takes ownership.
            auto *troca = new TFAssistenciaTroca(editor->dados(), editor->context());
            // The zero timer fires only once an event loop runs, which is in dialogo->exec() at
            // the end, so the click reaches a dialog already on screen. With troca as the context
            // object, the call is dropped if the dialog is gone.
            QTimer::singleShot(0, troca, [troca] { troca->impImagem->ClickAt(QPoint(500, 250), false); });
            dialogo.reset(troca);
        } else if (modo == u"-q") {
            auto *quantidade = new TFAssistenciaTrocaForm(editor->dados(), editor->context());
            // The product has to be current in the map before AbrirComponente is called.
            editor->dados().TProdutosAssistenciaMap().locate(u"CD_PRODUTO", u"MESA"_s);
            quantidade->AbrirComponente();
            dialogo.reset(quantidade);
        } else if (modo == u"-m") {
            dialogo = std::make_unique<TFMotivosAssistencia>(editor->dados(), editor->context());
        } else {
            // Only -p is left here, as the outer condition admits just four modes.
            dialogo = std::make_unique<TFProdutosAssistencia>(editor->dados(), editor->context(),
                                                              &editor->dados().dsProdAssistencia());
        }
    } else if (modo == u"-r" || modo == u"-d") {
        // Item -71 is the one marked RETIRAR; it is put in edit so the dialog can change it.
        itens.locate(u"ID_ASSISTENCIA_PRODUTO", -71);
        itens.edit();
        if (modo == u"-r") {
            dialogo = std::make_unique<TFAssistenciaRetirada>(editor->dados(), editor->context());
        } else {
            // Starts a further date while item -71 is current, beside the two already seeded.
            editor->dados().TDtAssistenciaRetirada().append();
            dialogo = std::make_unique<TFAssistRetiradaData>(editor->dados(), editor->context());
        }
    } else if (modo == u"-l") {
        editor->dados().TEndereco().edit();
        dialogo = std::make_unique<TFLocalEntregaAssistencia>(editor->dados(), editor->context());
    }
    // An unknown mode such as -x matches no branch and leaves the pointer null.
    if (!dialogo)
        return 2;
    return dialogo->exec() == QDialog::Accepted ? 0 : 1;
}
