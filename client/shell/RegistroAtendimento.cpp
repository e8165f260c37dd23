#include "client/shell/RegistroAtendimento.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/sales/Atendimento.h"
#include "client/shell/Menu.h"
#include "qn/search/filter/QNFilterData.h"

using namespace Qt::StringLiterals;

namespace RegistroAtendimento {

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
        return new TFAtendimento(context, std::move(servicos), {}, parent);
    });
}

} // namespace RegistroAtendimento
