/*
 * Binds the people register to its menu action, giving the screen its services as lambdas that ask
 * the menu at the moment of use, so a region or route is not frozen at opening.
 */
#include "client/app/RegistroPessoa.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/backoffice/Pessoa.h"
#include "client/shell/Menu.h"

using namespace Qt::StringLiterals;

namespace RegistroPessoa {

void Registrar(TFMenu &menu)
{
    menu.RegistrarTela(u"actClientes"_s, [&menu](const TScreenContext &context, QWidget *parent) -> QWidget * {
        TServicosPessoa servicos;
        servicos.IdRegiaoLogado = [&menu] { return menu.GetIdRegiaoLogado(); };
        servicos.ExisteRotaHoje = [&menu] { return menu.ExisteRotaHoje(); };
        servicos.ConsultarCliente = [&menu]() -> std::optional<qint64> {
            // The service receives no owner widget, so the menu is the dialog's parent.
            TFClientesConsulta consulta(menu.context(), &menu);
            if (menu.ExecutarDialogo(consulta) == QDialog::Accepted)
                return consulta.IdPessoa();
            return std::nullopt;
        };
        return new TFPessoa(context, std::move(servicos), parent);
    });
}

} // namespace RegistroPessoa
