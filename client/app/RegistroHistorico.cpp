/*
 * Registers the customer history and the order summary, giving both the same callback for hosting
 * the further screens they open as MDI children of the menu.
 */
#include "client/app/RegistroHistorico.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/sales/PessoaHistorico.h"
#include "client/sales/ResumoPedidos.h"
#include "client/shell/Menu.h"

using namespace Qt::StringLiterals;

namespace RegistroHistorico {

void Registrar(TFMenu &menu)
{
    // Copied into both factories, which run after Registrar has returned; capturing it by
    // reference there would dangle.
    const auto abrir = [&menu](QWidget *tela) { menu.abrirFilhoMdi(tela); };
    menu.RegistrarTela(u"actHistoricoCliente"_s, [&menu, abrir](const TScreenContext &context, QWidget *parent) {
        TServicosPessoaHistorico servicos;
        // Cancelling the search yields an empty optional, not an id.
        servicos.ConsultarCliente = [&menu]() -> std::optional<qint64> {
            TFClientesConsulta consulta(menu.context(), &menu);
            if (menu.ExecutarDialogo(consulta) == QDialog::Accepted)
                return consulta.IdPessoa();
            return std::nullopt;
        };
        servicos.AbrirTela = abrir;
        servicos.SenhaLogin = [&menu] { return menu.SenhaLogin(); };
        return new TFPessoaHistorico(context, std::move(servicos), parent);
    });
    menu.RegistrarTela(u"actResumoPedidos"_s, [&menu, abrir](const TScreenContext &context, QWidget *parent) {
        return new TFResumoPedidos(context, qint64(menu.GetIdEmpresaLogado()), abrir, parent);
    });
}

} // namespace RegistroHistorico
