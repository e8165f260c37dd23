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
#include "client/sales/CartaoBNDESCodigo.h"
#include "client/sales/CondicaoPagamentoGrupo.h"
#include "client/sales/ConsultaContato.h"
#include "client/sales/DescontoAcrescimo.h"
#include "client/sales/LocalEntrega.h"
#include "client/sales/Modalidade.h"
#include "client/sales/MotivoNaoVenda.h"
#include "client/sales/ProdutosPedido.h"
#include "client/shell/Menu.h"
#include "platform/data/QueryDataSet.h"
#include "qn/search/filter/QNFilterData.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>

#include <memory>

using namespace Qt::StringLiterals;

namespace RegistroAtendimento {

namespace {

std::function<TDialogosPedido(TFMenu &)> &dialogosPedido()
{
    static std::function<TDialogosPedido(TFMenu &)> dialogos;
    return dialogos;
}

// The order's dialogs, opened over the order screen `dono`.
TDialogosPedido dialogosReais(TFMenu &menu)
{
    const auto tela = [](QWidget *dono) { return qobject_cast<TFAtendimentoPedido *>(dono); };
    const auto aceito = [&menu](QDialog &dialogo) { return menu.ExecutarDialogo(dialogo) == QDialog::Accepted; };
    TDialogosPedido dialogos;
    dialogos.Modalidade = [&menu, aceito](QueryDataSet *TPedido, QWidget *dono) {
        TFModalidade dialogo(menu.context(), menu.context().idRegiaoLogado(), dono);
        if (!aceito(dialogo) || dialogo.IdModalidade() == 0)
            return false;
        TPedido->fieldByName(u"ID_MODALIDADE_NEGOCIACAO").setValue(dialogo.IdModalidade());
        return true;
    };
    dialogos.ProdutosPedido = [&menu, tela, aceito](QueryDataSet *TPedidoItem, QueryDataSet *TItemDerivacaoConsulta,
                                                    QueryDataSet *TTabelaPrecoCliente, QWidget *dono) {
        TFProdutosPedido dialogo(menu.context(), tela(dono)->DadosPedido(), TPedidoItem, TItemDerivacaoConsulta,
                                 TTabelaPrecoCliente, dono);
        return aceito(dialogo);
    };
    dialogos.DescontoAcrescimo
        = [&menu, tela, aceito](QueryDataSet *TPedidoItem, const QList<qint64> &selecionados, QWidget *dono) {
              TFDescontoAcrescimo dialogo(menu.context(), tela(dono)->DadosPedido(), TPedidoItem, selecionados, dono);
              return aceito(dialogo);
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
    dialogos.LocalEntrega = [&menu, tela, aceito](QueryDataSet *TEndereco, QWidget *dono) {
        TFAtendimentoPedido *pedido = tela(dono);
        TFLocalEntrega dialogo(menu.context(), TEndereco, pedido->TPedido, pedido->TipoCliente(), dono);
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
        const auto guardar = [&menu](qint64 idPedido, const QString &codigo) {
            TCodigoSegurancaCartao(menu.context().transaction()).Guardar(idPedido, codigo);
        };
        TFDadosBNDES dialogo(menu.context(), TPedido, guardar, dono);
        return aceito(dialogo);
    };
    return dialogos;
}

// The order screen's editors of the call screen `atendimento`.
void editoresPedido(TFMenu &menu, const std::shared_ptr<QPointer<TFAtendimento>> &atendimento,
                    TEditoresAtendimento &editores)
{
    const auto chamada = [&menu, atendimento] {
        QPointer<TFAtendimento> tela = *atendimento;
        TChamadaPedido pedido;
        pedido.TPedido = &tela->Dados().TPedido();
        pedido.cdEmpresa = qint64(menu.GetIdEmpresaLogado());
        pedido.atendimentoEmEdicao = [tela] { return tela && tela->Dados().TAtendimentoCadastro().isEditing(); };
        pedido.VoltarTransacao = [tela] {
            if (tela)
                tela->Dados().VoltarTransacao();
        };
        pedido.RecarregarAtendimento = [&menu, tela] {
            if (!tela)
                return;
            tela->Dados().TAtendimentoCadastroAfterScroll();
            if (auto *janela = qobject_cast<QMdiSubWindow *>(tela->parentWidget()))
                menu.mdiArea()->setActiveSubWindow(janela);
        };
        pedido.gravarLog = &TFMenu::gravarLog;
        return pedido;
    };
    const auto dialogos = [&menu] { return dialogosPedido() ? dialogosPedido()(menu) : dialogosReais(menu); };
    editores.NovoPedido = [&menu, chamada, dialogos] {
        auto *editor = new TFAtendimentoPedido(menu.context(), chamada(), dialogos());
        menu.abrirFilhoMdi(editor);
        if (!editor->NovoPedido())
            editor->parentWidget()->close();
    };
    editores.EditarPedido = [&menu, chamada, dialogos](qint64 idPedido) {
        auto *editor = new TFAtendimentoPedido(menu.context(), chamada(), dialogos());
        menu.abrirFilhoMdi(editor);
        editor->EditarPedido(idPedido);
    };
    editores.AbrirVisualizarPedido = [&menu, chamada](qint64 idPedido) {
        menu.abrirFilhoMdi(TFAtendimentoPedido::AbrirVisualizarPedido(menu.context(), chamada(), idPedido));
    };
}

// The after-sales request editor over the call screen, as an MDI child of the menu.
TFAtendimentoAssistencia *abrirAssistencia(TFMenu &menu, TFAtendimento &atendimento)
{
    TServicosAssistencia servicos;
    servicos.IdEmpresaLogado = qint64(menu.GetIdEmpresaLogado());
    servicos.ExecutarDialogo = [&menu](QDialog &dialogo) { return menu.ExecutarDialogo(dialogo); };
    auto *editor = new TFAtendimentoAssistencia(menu.context(), atendimento.Dados(), std::move(servicos));
    menu.abrirFilhoMdi(editor);
    return editor;
}

TEditoresAtendimento editoresAssistencia(TFMenu &menu, const std::shared_ptr<QPointer<TFAtendimento>> &tela)
{
    TEditoresAtendimento editores;
    editores.NovaAssistencia = [&menu, tela] {
        if (*tela)
            abrirAssistencia(menu, **tela)->NovaAssistencia();
    };
    editores.EditarAssistencia = [&menu, tela](qint64 idAssistencia) {
        if (*tela)
            abrirAssistencia(menu, **tela)->EditarAssistencia(idAssistencia);
    };
    editores.AbrirVisualizarAssistencia = [&menu, tela](qint64 idAssistencia) {
        if (!*tela)
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        abrirAssistencia(menu, **tela)->VisualizarAssistencia(idAssistencia);
    };
    return editores;
}

} // namespace

void DefinirDialogosPedido(std::function<TDialogosPedido(TFMenu &menu)> dialogos)
{
    dialogosPedido() = std::move(dialogos);
}

void Registrar(TFMenu &menu)
{
    menu.RegistrarTela(u"actAtendimento"_s, [&menu](const TScreenContext &context, QWidget *parent) -> QWidget * {
        TServicosAtendimento servicos;
        servicos.IdEmpresaLogado = qint64(menu.GetIdEmpresaLogado());
        servicos.gravarLog = &TFMenu::gravarLog;
        servicos.Localiza_Form = &TFMenu::Localiza_Form;
        servicos.FiltroBancoDados = menu.FiltroBancoDados;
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
        servicos.EscolherMotivos = [&menu](std::optional<qint64> idAtendimento) -> std::optional<QList<qint64>> {
            TFMotivoNaoVenda dlg(menu.context(), idAtendimento, &menu);
            if (menu.ExecutarDialogo(dlg) == QDialog::Accepted)
                return dlg.MotivosSelecionados();
            return std::nullopt;
        };
        auto atendimento = std::make_shared<QPointer<TFAtendimento>>();
        TEditoresAtendimento editores = editoresAssistencia(menu, atendimento);
        editoresPedido(menu, atendimento, editores);
        *atendimento = new TFAtendimento(context, std::move(servicos), std::move(editores), parent);
        return atendimento->data();
    });
}

} // namespace RegistroAtendimento
