/*
 * Registers with the main menu the factory that builds the call screen for actAtendimento. The
 * factory fills one structure with callbacks that mostly run dialogs through the menu, and another
 * with callbacks that open the after-sales editor, then hands both to a new TFAtendimento. The
 * dialogs are stack objects living for one call, and their results are read before they are
 * destroyed. The callbacks hold the menu by reference, so it must outlive the screens that keep
 * them.
 */
#include "client/shell/RegistroAtendimento.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoAssistencia.h"
#include "client/sales/AtendimentoContatoCadastro.h"
#include "client/sales/AtendimentoTelefone.h"
#include "client/sales/AtendimentoTelefoneRegras.h"
#include "client/sales/ConsultaContato.h"
#include "client/sales/MotivoNaoVenda.h"
#include "client/shell/Menu.h"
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

// The after-sales request editor over the call screen, as an MDI child of the menu.
TFAtendimentoAssistencia *abrirAssistencia(TFMenu &menu, TFAtendimento &atendimento)
{
    TServicosAssistencia servicos;
    servicos.IdEmpresaLogado = qint64(menu.GetIdEmpresaLogado());
    servicos.ExecutarDialogo = [&menu](QDialog &dialogo) { return menu.ExecutarDialogo(dialogo); };
    // Created without a parent: addSubWindow wraps it in a subwindow, which then owns it.
    auto *editor = new TFAtendimentoAssistencia(menu.context(), atendimento, std::move(servicos));
    QMdiSubWindow *janela = menu.mdiArea()->addSubWindow(editor);
    // Closing the tab deletes the subwindow and the editor inside it, so the returned pointer is
    // good only for immediate use.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    janela->showMaximized();
    menu.mdiArea()->setActiveSubWindow(janela);
    return editor;
}

// The pointer has two levels for two reasons. The shared one lets the callbacks see a screen that
// is stored only after they are made; the QPointer inside turns null when that screen is
// destroyed, so a late call does nothing.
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
        // Override cursors stack, so the one set above needs exactly one restore; the guard does
        // it on return and also when the editor raises an exception.
        const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        abrirAssistencia(menu, **tela)->VisualizarAssistencia(idAssistencia);
    };
    return editores;
}

} // namespace

void Registrar(TFMenu &menu)
{
    // The services are filled in when the factory runs, not at registration, so each new screen
    // gets the company logged in at that moment.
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
            // Keeps two outcomes apart: temContatos false means there was nothing to choose from
            // and the dialog was not shown, while true with an empty idContato means the user left
            // without choosing.
            TServicosAtendimento::TContatoEscolhido escolha{ dlg.TemContatos(), std::nullopt };
            if (escolha.temContatos && menu.ExecutarDialogo(dlg) == QDialog::Accepted)
                escolha.idContato = dlg.IdContato();
            return escolha;
        };
        servicos.ExisteTelefoneDesatualizado = [&menu](qint64 idPessoa) {
            return AtendimentoTelefoneRegras::ExisteTelefoneDesatualizado(menu.context().transaction(), idPessoa);
        };
        // Only acceptance is reported back; no value is read from the dialog.
        servicos.CorrigirTelefones = [&menu](qint64 idPessoa) {
            TFAtendimentoTelefone dlg(menu.context(), idPessoa, &menu);
            return menu.ExecutarDialogo(dlg) == QDialog::Accepted;
        };
        // An empty optional means the dialog was cancelled; after acceptance the dialog's list is
        // passed on as it is.
        servicos.EscolherMotivos = [&menu](std::optional<qint64> idAtendimento) -> std::optional<QList<qint64>> {
            TFMotivoNaoVenda dlg(menu.context(), idAtendimento, &menu);
            if (menu.ExecutarDialogo(dlg) == QDialog::Accepted)
                return dlg.MotivosSelecionados();
            return std::nullopt;
        };
        // The holder is created empty, copied into the editors' callbacks and only then filled
        // with the screen, because the screen's constructor itself needs those callbacks. Copies
        // of a plain QPointer would have stayed null.
        auto tela = std::make_shared<QPointer<TFAtendimento>>();
        TEditoresAtendimento editores = editoresAssistencia(menu, tela);
        *tela = new TFAtendimento(context, std::move(servicos), std::move(editores), parent);
        return tela->data();
    });
}

} // namespace RegistroAtendimento
