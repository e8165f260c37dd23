/*
 * Binds four menu actions to screens that work on the older datasets. When the menu asks for one
 * of them, a shared wrapper first looks up the logged company, its branch, its region and the
 * counter row, and passes them to the screen's factory as one context; a failed lookup shows the
 * refusal and gives no widget. Customer search, dialogs, the customer history and the change flags
 * reach the screens as lambdas that hold the menu by reference, so none of them may run after the
 * menu is gone.
 */
#include "client/app/RegistroPedidos.h"

#include "client/backoffice/AlertaCliente.h"
#include "client/backoffice/ClientesConsulta.h"
#include "client/backoffice/ClientesDivida.h"
#include "client/backoffice/DuplicatasResumo.h"
#include "client/backoffice/HistoricoClientes.h"
#include "client/backoffice/NFSaida.h"
#include "client/sales/Assistencia.h"
#include "client/sales/Pedidos.h"
#include "client/shell/Menu.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNFunctions.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace RegistroPedidos {

// The lookups leave each dataset on the row that the fields are read from at the end, so they must
// all come before the reads. The first one that fails fills `recusa` and returns, leaving the
// datasets opened so far open; on success `recusa` is not touched.
std::optional<TContextoPedidos> ContextoPedidos(TFMenu &menu, QString &recusa)
{
    const qint64 empresa = qint64(menu.GetIdEmpresaLogado());
    const qint64 regiao = qint64(menu.GetIdRegiaoLogado());
    QueryDataSet &empresas = menu.dados().TTBEmpresas();
    // Closing first makes the open run the query again, so changes to the companies are seen. The
    // regions and the counter further down are opened only when closed, and otherwise serve the
    // rows they already hold.
    empresas.close();
    empresas.open();
    if (!empresas.locate(u"CODEMP", empresa)) {
        recusa = u"A empresa %1 não está cadastrada nas tabelas da geração anterior."_s.arg(empresa);
        return std::nullopt;
    }
    QueryDataSet &filiais = menu.dados().TTBFiliais();
    filiais.close();
    // Set between close and open, so that the open reads this company's branches. No locate
    // follows: the row the open stops on is the branch that goes into the context.
    filiais.paramByName(u"PCODEMP").setValue(empresa);
    filiais.open();
    if (filiais.isEmpty()) {
        recusa = u"Nenhuma filial da empresa %1 nas tabelas da geração anterior."_s.arg(empresa);
        return std::nullopt;
    }
    QueryDataSet &regioes = menu.dados().TTBRegioes();
    if (!regioes.isActive())
        regioes.open();
    // Both key fields must match, in the order of the list: company 2 with region 5 finds the row
    // with CODEMP 2 and CODREG 5, not region 5 of another company.
    if (!regioes.locate(u"CODEMP;CODREG", QVariantList{ empresa, regiao })) {
        recusa = u"A região %1 não está cadastrada nas tabelas da geração anterior."_s.arg(regiao);
        return std::nullopt;
    }
    QueryDataSet &contador = menu.dados().TTBComp_Pluvan();
    if (!contador.isActive())
        contador.open();

    TContextoPedidos contexto;
    contexto.codEmp = empresas.fieldByName(u"CODEMP").asLargeInt();
    contexto.codFil = filiais.fieldByName(u"CODFIL").asLargeInt();
    contexto.vlrMinPed = filiais.fieldByName(u"VLRMINPED").asNumeric();
    contexto.razSocFilial = filiais.fieldByName(u"RAZSOC").asString();
    contexto.siglaFilial = filiais.fieldByName(u"SIGLA").asString();
    contexto.logotipo = empresas.fieldByName(u"LOGOTIPO").asBytes();
    contexto.codReg = regioes.fieldByName(u"CODREG").asLargeInt();
    contexto.ultimoCodRep = regioes.fieldByName(u"ULTIMO_CODREP").asLargeInt();
    // A missing counter row is no reason for refusal, unlike the three lookups above: the context
    // then carries 0.
    contexto.idComp = contador.isEmpty() ? 0 : contador.fieldByName(u"IDCOMP").asLargeInt();
    return contexto;
}

namespace {

// The older screens open on the logged company's branch and region of the
// older set; without them they say why and do not open.
template<typename Tela>
void registrarAntiga(TFMenu &menu, const QString &acao, Tela criar)
{
    // Runs at each opening, not at registration, so the context follows the company and region
    // logged at that moment. `criar` is captured by copy because the registering call has long
    // returned by then.
    menu.RegistrarTela(acao, [&menu, criar](const TScreenContext &context, QWidget *parent) -> QWidget * {
        QString recusa;
        const std::optional<TContextoPedidos> contexto = ContextoPedidos(menu, recusa);
        if (!contexto) {
            menu.Mensagem(recusa);
            return nullptr;
        }
        // The context lives only in this call and is passed by reference, so a factory that needs
        // it later must copy it.
        return criar(context, *contexto, parent);
    });
}

// The customer search of the older screens, answered through the menu.
std::function<std::optional<qint64>(QWidget *)> consultarCliente(TFMenu &menu)
{
    return [&menu](QWidget *dono) -> std::optional<qint64> {
        // The dialog is a local object, so its choice has to be read before the return destroys
        // it. Closing it without accepting gives an empty optional, which keeps a cancelled search
        // apart from an id.
        TFClientesConsulta consulta(menu.context(), dono);
        if (menu.ExecutarDialogo(consulta) == QDialog::Accepted)
            return consulta.IdPessoa();
        return std::nullopt;
    };
}

// The one older customer history (made when none is open) on the debt
// warning's customer and page; a customer it does not find leaves it on the
// register.
void abrirHistoricoClientes(TFMenu &menu, const TContextoPedidos &contexto, int codCli,
                            TFClientesDivida::TPaginaHistorico pagina)
{
    // Null both when no form has this object name and when the one found is of another class; a
    // new history is made in either case.
    auto *historico = qobject_cast<TFHistoricoClientes *>(QNFunctions::FindOpenForm(u"FHistoricoClientes"_s));
    if (historico) {
        // The form's parent is the MDI subwindow while it sits in the main area. With another
        // parent the cast gives null, the activation is skipped and the form is still moved to the
        // customer.
        if (auto *janela = qobject_cast<QMdiSubWindow *>(historico->parentWidget()))
            menu.mdiArea()->setActiveSubWindow(janela);
    } else {
        TServicosHistoricoClientes servicos;
        // This service passes no owner widget, so the menu itself becomes the parent of the search
        // dialog.
        servicos.ConsultarCliente = [consultar = consultarCliente(menu), &menu] { return consultar(&menu); };
        servicos.AbrirTela = [&menu](QWidget *tela) { menu.abrirFilhoMdi(tela); };
        servicos.ExecutarDialogo = [&menu](QDialog &dialogo) { return menu.ExecutarDialogo(dialogo); };
        // `contexto` counts only for a new form; one that was already open keeps the context it
        // was made with.
        historico = new TFHistoricoClientes(menu.context(), contexto, std::move(servicos));
        menu.abrirFilhoMdi(historico);
    }
    historico->setWindowTitle(TFClientesDivida::tituloHistorico.toString());
    historico->edCodCli->setText(QString::number(codCli));
    // Setting the text moves no focus, so the exit handler is called by hand, after the text it
    // works on. The check of TTBClientes below depends on this call having run.
    historico->edCodCliExit();
    if (historico->dados().TTBClientes().isEmpty())
        return;
    if (pagina == TFClientesDivida::TPaginaHistorico::Duplicatas)
        historico->itemDuplicatasClick();
    else if (pagina == TFClientesDivida::TPaginaHistorico::Cheques)
        historico->itemChequesClick();
}

} // namespace

// The services given to a screen outlive the factory call that builds them, so they capture the
// menu by reference but the context by copy.
void Registrar(TFMenu &menu)
{
    registrarAntiga(menu, u"actPedidoVenda"_s,
                    [&menu](const TScreenContext &context, const TContextoPedidos &contexto, QWidget *parent) {
                        TServicosPedidos servicos;
                        servicos.ConsultarCliente = consultarCliente(menu);
                        servicos.ClientesDivida
                            = [&menu, contexto](qint64 codCli, double dup, double cheq, QWidget *dono) {
                                  // A fresh dialog for each call, filled completely before it
                                  // runs: the amounts go in both as numbers and as formatted text,
                                  // and the history callback has to be in place by the time the
                                  // user can ask for it.
                                  TFClientesDivida divida(menu.context(), dono);
                                  divida.setCodCli(int(codCli));
                                  divida.setDup(dup);
                                  divida.setCheq(cheq);
                                  divida.edtDuplicatas->setText(FormatFloat(MoneyFormat, dup));
                                  divida.edtCheques->setText(FormatFloat(MoneyFormat, cheq));
                                  divida.setAbrirHistorico(
                                      [&menu, contexto](int cliente, TFClientesDivida::TPaginaHistorico pagina) {
                                          abrirHistoricoClientes(menu, contexto, cliente, pagina);
                                      });
                                  menu.ExecutarDialogo(divida);
                              };
                        servicos.AlertaCliente = [&menu](DataSet &cliente, QWidget *dono) {
                            TFAlertaCliente alerta(menu.context(), dono);
                            // Must be set before the dialog runs, because the alert text is read
                            // from this source as the dialog is shown.
                            alerta.dsAlertaCliente->setDataSet(&cliente);
                            menu.ExecutarDialogo(alerta);
                        };
                        // Only raises a flag on the menu; nothing is reloaded here.
                        servicos.AlterouPedidos = [&menu] { menu.boAlterouPedidos = true; };
                        // Goes through the menu entry by its action name instead of building the
                        // form here, so the name must stay equal to the one registered below.
                        servicos.VerAssistencia = [&menu] { menu.ExecutarEntrada(u"actAssistenciaTecnica"_s); };
                        return new TFPedidos(context, contexto, std::move(servicos), parent);
                    });
    // One after-sales form: an open one is brought forward.
    registrarAntiga(
        menu, u"actAssistenciaTecnica"_s,
        [&menu](const TScreenContext &context, const TContextoPedidos &contexto, QWidget *parent) -> QWidget * {
            // This check comes after the context lookup of the wrapper, so a refused context stops
            // even an open form from being brought forward.
            if (QWidget *aberta = QNFunctions::FindOpenForm(u"FAssistencia"_s)) {
                if (auto *janela = qobject_cast<QMdiSubWindow *>(aberta->parentWidget()))
                    menu.mdiArea()->setActiveSubWindow(janela);
                // Null here means that no new widget is needed, not that something failed, so no
                // message is shown.
                return nullptr;
            }
            TServicosAssistenciaTecnica servicos;
            servicos.ConsultarCliente = consultarCliente(menu);
            servicos.AlterouAssistencias = [&menu] { menu.boAlterouAssistencias = true; };
            servicos.ExecutarDialogo = [&menu](QDialog &dialogo) { return menu.ExecutarDialogo(dialogo); };
            return new TFAssistencia(context, contexto, std::move(servicos), parent);
        });
    registrarAntiga(menu, u"actNotasFiscais"_s,
                    [](const TScreenContext &context, const TContextoPedidos &contexto, QWidget *parent) {
                        return new TFNFSaida(context, contexto, parent);
                    });
    registrarAntiga(menu, u"actResumoDuplicatas"_s,
                    [&menu](const TScreenContext &context, const TContextoPedidos &contexto, QWidget *parent) {
                        auto *resumo = new TFDuplicatasResumo(context, contexto, parent);
                        // This screen receives its way of opening other screens by a setter after
                        // construction, not through a services object as the orders do.
                        resumo->setAbrirTela([&menu](QWidget *tela) { menu.abrirFilhoMdi(tela); });
                        return resumo;
                    });
}

} // namespace RegistroPedidos
