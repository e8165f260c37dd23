/*
 * Registers the service-call screen with the menu and supplies what it needs from outside:
 * searches, contact and phone dialogs, and the editors for orders and after-sales requests.
 * Opening the screen runs the registered factory, which fills a set of callbacks, pairs it with a
 * TEditoresAtendimentoMenu and hands both to TFAtendimento. When the screen asks for an editor,
 * that object builds it over the call's own data and hosts it as an MDI child. Modal dialogs run
 * through menu.ExecutarDialogo, and a cancelled one comes back as false or an empty optional. The
 * closures hold the menu by reference, so it must outlive the screens.
 */
#include "client/app/RegistroAtendimento.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/backoffice/Email.h"
#include "client/backoffice/Telefone.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoAssistencia.h"
#include "client/sales/AtendimentoContatoCadastro.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/AtendimentoPedido.h"
#include "client/sales/AtendimentoTelefone.h"
#include "client/sales/AtendimentoTelefoneRegras.h"
#include "client/sales/CartaoBNDES.h"
#include "client/sales/CondicaoPagamentoGrupo.h"
#include "client/sales/ConsultaContato.h"
#include "client/sales/DescontoAcrescimo.h"
#include "client/sales/LocalEntrega.h"
#include "client/sales/Modalidade.h"
#include "client/sales/MotivoNaoVenda.h"
#include "client/sales/ProdutosPedido.h"
#include "client/shell/Menu.h"
#include "client/sync/CartaoBNDESCodigo.h"
#include "platform/data/QueryDataSet.h"
#include "qn/search/filter/QNFilterData.h"

#include <QGuiApplication>
#include <QScopeGuard>

#include <memory>

using namespace Qt::StringLiterals;

namespace RegistroAtendimento {

namespace {

// Holds the replacement for the order dialogs. It is returned by reference so that
// DefinirDialogosPedido can assign to it; as a function-local static it is built on first use and
// shared by the whole process. While it is empty, the real dialogs are used.
std::function<TDialogosPedido(TFMenu &)> &dialogosPedido()
{
    static std::function<TDialogosPedido(TFMenu &)> dialogos;
    return dialogos;
}

// The order's dialogs, opened over the order screen `dono` on its data.
TDialogosPedido dialogosReais(TFMenu &menu)
{
    // Each callback below takes its own copy of this helper, because the callbacks outlive this
    // function; the copy still refers to the same menu.
    const auto aceito = [&menu](QDialog &dialogo) { return menu.ExecutarDialogo(dialogo) == QDialog::Accepted; };
    TDialogosPedido dialogos;
    dialogos.Modalidade = [&menu, aceito](QueryDataSet *TPedido, QWidget *dono) {
        TFModalidade dialogo(menu.context(), menu.context().idRegiaoLogado(), dono);
        // An accepted dialog that returns id 0 counts as no choice: the callback gives false and
        // the order's field keeps its value. With id 7 accepted, 7 is written to the field and the
        // result is true.
        if (!aceito(dialogo) || dialogo.IdModalidade() == 0)
            return false;
        TPedido->fieldByName(u"ID_MODALIDADE_NEGOCIACAO").setValue(dialogo.IdModalidade());
        return true;
    };
    dialogos.ProdutosPedido = [&menu, aceito](TAtendimentoPedidoDados &dados, QWidget *dono) {
        // The session is set on the item data before the dialog is built over that same data.
        dados.ItemPedido().setSessao(&menu.dados());
        TFProdutosPedido dialogo(menu.context(), dados.ItemPedido(), dono);
        return aceito(dialogo);
    };
    dialogos.DescontoAcrescimo
        = [&menu, aceito](TAtendimentoPedidoDados &dados, const QList<qint64> &selecionados, QWidget *dono) {
              TFDescontoAcrescimo dialogo(menu.context(), dados, selecionados, dono);
              return aceito(dialogo) && dialogo.TodosAplicados();
          };
    dialogos.CondicaoPagamentoARMARIO
        = [&menu, aceito](QueryDataSet *TPedidoAtendimentoDivisao, QueryDataSet *TCondicaoPagamento, QWidget *dono) {
              TFCondicaoPagamentoARMARIO dialogo(menu.context(), TPedidoAtendimentoDivisao, TCondicaoPagamento, dono);
              return aceito(dialogo);
          };
    dialogos.CondicaoPagamentoOUTROS
        = [&menu, aceito](QueryDataSet *TPedido, QueryDataSet *TCondicaoPagamento, QWidget *dono) {
              TFCondicaoPagamentoOUTROS dialogo(menu.context(), TPedido, TCondicaoPagamento, dono);
              return aceito(dialogo);
          };
    dialogos.LocalEntrega = [&menu, aceito](TAtendimentoPedidoDados &dados, QWidget *dono) {
        TFLocalEntrega dialogo(menu.context(), dados, dono);
        return aceito(dialogo);
    };
    dialogos.Telefone = [&menu, aceito](QueryDataSet *TEnderecoTelefone, QWidget *dono) {
        TFTelefone dialogo(menu.context(), *TEnderecoTelefone, dono);
        return aceito(dialogo);
    };
    dialogos.Email = [&menu, aceito](QueryDataSet *TEnderecoEmail, QWidget *dono) {
        TFEmail dialogo(menu.context(), *TEnderecoEmail, dono);
        return aceito(dialogo);
    };
    // The card's security code goes encrypted to its own table, in the call's transaction.
    dialogos.DadosBNDES = [&menu, aceito](QueryDataSet *TPedido, QWidget *dono) {
        // The transaction is asked for when the dialog calls this, not when the callbacks are
        // made. The code is only passed through; nothing here keeps it.
        const auto guardar = [&menu](qint64 idPedido, const QString &codigo) {
            TCodigoSegurancaCartao(menu.context().transaction()).Guardar(idPedido, codigo);
        };
        TFDadosBNDES dialogo(menu.context(), TPedido, guardar, dono);
        return aceito(dialogo);
    };
    return dialogos;
}

// The after-sales request editor over the call's data, as an MDI child of the menu.
TFAtendimentoAssistencia *abrirAssistencia(TFMenu &menu, TAtendimentoDados &atendimento)
{
    // The editor is hosted before it is returned, so callers start the new, edit or view mode on
    // one that is already inside the menu's window area.
    TServicosAssistencia servicos;
    servicos.IdEmpresaLogado = qint64(menu.GetIdEmpresaLogado());
    servicos.ExecutarDialogo = [&menu](QDialog &dialogo) { return menu.ExecutarDialogo(dialogo); };
    auto *editor = new TFAtendimentoAssistencia(menu.context(), atendimento, std::move(servicos));
    menu.abrirFilhoMdi(editor);
    return editor;
}

// The call screen's order and after-sales editors, as MDI children of the
// menu; the order editor works on the call's module through IChamadaPedido.
class TEditoresAtendimentoMenu : public IEditoresAtendimento
{
public:
    explicit TEditoresAtendimentoMenu(TFMenu &menu)
        : m_menu(menu)
    {
    }

    void NovoPedido(TAtendimentoDados &atendimento) override
    {
        // The order matters: the editor is hosted first, since the failure path closes its parent
        // widget and so relies on abrirFilhoMdi having given it one. When NovoPedido returns
        // false, closing that parent takes the frame away too, instead of leaving an empty one
        // behind.
        auto *editor = new TFAtendimentoPedido(m_menu.context(), atendimento, dialogos());
        m_menu.abrirFilhoMdi(editor);
        if (!editor->NovoPedido())
            editor->parentWidget()->close();
    }
    void EditarPedido(TAtendimentoDados &atendimento, qint64 idPedido) override
    {
        auto *editor = new TFAtendimentoPedido(m_menu.context(), atendimento, dialogos());
        m_menu.abrirFilhoMdi(editor);
        editor->EditarPedido(idPedido);
    }
    void AbrirVisualizarPedido(TAtendimentoDados &atendimento, qint64 idPedido) override
    {
        // The static function returns a view already made for this order, so unlike the two
        // methods above no call follows the hosting.
        m_menu.abrirFilhoMdi(TFAtendimentoPedido::AbrirVisualizarPedido(m_menu.context(), atendimento, idPedido));
    }
    void NovaAssistencia(TAtendimentoDados &atendimento) override
    {
        abrirAssistencia(m_menu, atendimento)->NovaAssistencia();
    }
    void EditarAssistencia(TAtendimentoDados &atendimento, qint64 idAssistencia) override
    {
        abrirAssistencia(m_menu, atendimento)->EditarAssistencia(idAssistencia);
    }
    void AbrirVisualizarAssistencia(TAtendimentoDados &atendimento, qint64 idAssistencia) override
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Qt stacks override cursors, so each set needs exactly one restore. The guard does it on
        // every way out, including an exception thrown while the request loads.
        const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        abrirAssistencia(m_menu, atendimento)->VisualizarAssistencia(idAssistencia);
    }

private:
    // Decided anew for each editor: a replacement given later reaches the editors opened after it,
    // while those already open keep the dialogs they were built with.
    TDialogosPedido dialogos() const { return dialogosPedido() ? dialogosPedido()(m_menu) : dialogosReais(m_menu); }

    TFMenu &m_menu;
};

} // namespace

// The replacement applies to every menu in the process and stays until the next call. Passing an
// empty function brings the real dialogs back.
void DefinirDialogosPedido(std::function<TDialogosPedido(TFMenu &menu)> dialogos)
{
    dialogosPedido() = std::move(dialogos);
}

void Registrar(TFMenu &menu)
{
    menu.RegistrarTela(u"actAtendimento"_s, [&menu](const TScreenContext &context, QWidget *parent) -> QWidget * {
        TServicosAtendimento servicos;
        // Read while the screen is being built, so the screen keeps the company that was logged in
        // at that moment.
        servicos.IdEmpresaLogado = qint64(menu.GetIdEmpresaLogado());
        servicos.gravarLog = &TFMenu::gravarLog;
        servicos.Localiza_Form = &TFMenu::Localiza_Form;
        servicos.FiltroBancoDados = menu.FiltroBancoDados;
        // An empty result means the search was cancelled, so no id value has to stand for "none".
        servicos.ConsultarCliente = [&menu]() -> std::optional<qint64> {
            TFClientesConsulta consulta(menu.context(), &menu);
            if (menu.ExecutarDialogo(consulta) == QDialog::Accepted)
                return consulta.IdPessoa();
            return std::nullopt;
        };
        servicos.CadastrarContato = [&menu](qint64 idPessoa) -> std::optional<qint64> {
            TFCadastroContatoAtendimento dlg(menu.context(), idPessoa, &menu);
            if (menu.ExecutarDialogo(dlg) == QDialog::Accepted)
                return dlg.IdContato();
            return std::nullopt;
        };
        servicos.ConsultarContato = [&menu](qint64 idPessoa) {
            TFConsultaContato dlg(menu.context(), idPessoa, &menu);
            // Three outcomes are kept apart. Without contacts the dialog is built but never shown,
            // giving {false, empty}; a cancel gives {true, empty}; a choice of contact 12 gives
            // {true, 12}.
            TServicosAtendimento::TContatoEscolhido escolha{ dlg.TemContatos(), std::nullopt };
            if (escolha.temContatos && menu.ExecutarDialogo(dlg) == QDialog::Accepted)
                escolha.idContato = dlg.IdContato();
            return escolha;
        };
        servicos.ExisteTelefoneDesatualizado = [&menu](qint64 idPessoa) {
            return AtendimentoTelefoneRegras::ExisteTelefoneDesatualizado(menu.context().transaction(), idPessoa);
        };
        servicos.CorrigirTelefones = [&menu](qint64 idPessoa) {
            TFAtendimentoTelefone dlg(menu.context(), idPessoa, &menu);
            return menu.ExecutarDialogo(dlg) == QDialog::Accepted;
        };
        // A cancel gives an empty optional, which differs from an accepted list even when that
        // list has no entries; callers must test the optional before the list.
        servicos.EscolherMotivos = [&menu](std::optional<qint64> idAtendimento) -> std::optional<QList<qint64>> {
            TFMotivoNaoVenda dlg(menu.context(), idAtendimento, &menu);
            if (menu.ExecutarDialogo(dlg) == QDialog::Accepted)
                return dlg.MotivosSelecionados();
            return std::nullopt;
        };
        // The screen receives ownership of the editors object and the callbacks, so neither
        // depends on this function's locals once it returns.
        return new TFAtendimento(context, std::move(servicos), std::make_unique<TEditoresAtendimentoMenu>(menu),
                                 parent);
    });
}

} // namespace RegistroAtendimento
