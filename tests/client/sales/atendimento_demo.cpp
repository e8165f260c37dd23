// The call screen over a demo database: the list page with its filter panel
// and the region's calls; with -c the record page on a call with an order, a
// request, a no-sale reason and an attachment: for looking at the screen alone.
#include "AtendimentoFixture.h"

#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoDados.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/filter/QNFilterData.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QTabWidget>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // Qt needs the application object before the first widget is created.
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    // argc is tested first, so argv[1] is not read when no argument is given.
    const bool cadastro = argc > 1 && QByteArray(argv[1]) == "-c";
    ScreenTestContext db;
    semearAtendimento(db);
    // Adds twelve calls, one a day and 40 minutes long, to fill the list. I = 1 gives 2026-11-02
    // 09:00 and, as MOD(1, 4) is 1, TELEFONE; I = 4 gives PRESENCIAL and I = 3 falls to the
    // default, HOMEPAGE.
    db.run(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 12) DO BEGIN "
           "INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, DH_INICIO, DH_CONCLUSAO, ID_PESSOA, ID_CONTATO, ID_ROTA, "
           "ID_REGIAO, TP_MODALIDADE_ATENDIMENTO, ID_SINCRONISMO) VALUES (:I, DATEADD(:I DAY TO TIMESTAMP "
           "'2026-11-01 09:00'), DATEADD(:I DAY TO TIMESTAMP '2026-11-01 09:40'), -20, -30, 1, 7, "
           "DECODE(MOD(:I, 4), 0, 'PRESENCIAL', 1, 'TELEFONE', 2, 'EMAIL', 'HOMEPAGE'), 0); I = I + 1; END END"_s);
    db.run(u"INSERT INTO ROTA (ID_ROTA, DS_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) "
           "VALUES (1, 'ROTA CENTRO', 7, '2026-01-01', '2027-12-31')"_s);
    db.run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA, NR_ROTEIRO) VALUES (1, 7, -20, 3)"_s);
    // Has to follow the insert of route 1, which it assigns to call -10.
    db.run(u"UPDATE ATENDIMENTO SET ID_ROTA = 1, DH_INICIO = '2026-12-10 10:00' WHERE ID_ATENDIMENTO = -10"_s);
    db.run(u"UPDATE PEDIDO SET NR_PEDIDO = 261210001, SITUACAO = 'DIGITADO', DT_PEDIDO = '2026-12-10', "
           "VL_TOTAL_LIQUIDO = 280, VL_TOTAL_BRUTO = 300 WHERE ID_PEDIDO = -50"_s);
    db.context.setRegiaoLogada([] { return qint64(7); });

    QWidget principal;
    new TQNTransactionControlManager(&principal);
    // Declared before the screen, so it is destroyed after it; servicos passes on only its
    // address.
    TQNFilterDataCDS filtros;
    filtros.setObjectName(u"FiltroBancoDados"_s);
    filtros.setSystemOwner(u"TAVIMOR"_s);
    filtros.setUserIsAdmin(true);
    filtros.setUserName(u"DEMO"_s);
    filtros.setTransaction(&db.context.transaction());
    TServicosAtendimento servicos;
    servicos.FiltroBancoDados = &filtros;
    TFAtendimento atendimento(db.context, servicos);
    atendimento.resize(1150, 700);
    atendimento.show();
    // The region must be bound before the query is opened.
    atendimento.dados().TAtendimentoConsulta().paramByName(u"PID_REGIAO").setValue(7);
    atendimento.dados().TAtendimentoConsulta().open();
    // The condition is added first so that the select action below already applies it.
    atendimento.dbFilter->AddCustomCondition(u"RAZAO_SOCIAL"_s, u"Contains"_s, u"MOVEIS"_s);
    atendimento.actSelectDataExecute();
    if (cadastro) {
        // Moves to the call that has the order before the record page is shown; otherwise the page
        // would show whichever call is current.
        atendimento.dados().TAtendimentoConsulta().locate(u"ID_ATENDIMENTO", -10);
        atendimento.pageControl->setCurrentIndex(1);
    }
    return app.exec();
}
