#include "client/app/RegistroClientes.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/shell/Menu.h"

using namespace Qt::StringLiterals;

namespace RegistroClientes {

void Registrar(TFMenu &menu)
{
    // Modal, for browsing: the menu shows it after the logged-region guard,
    // ignores the result and releases it.
    menu.RegistrarTela(u"actConsultaCadastroCliente"_s, [](const TScreenContext &context, QWidget *parent) {
        return new TFClientesConsulta(context, parent);
    });
}

} // namespace RegistroClientes
