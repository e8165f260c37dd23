#include "client/shell/RegistroAtendimento.h"

#include "client/backoffice/ClientesConsulta.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoContatoCadastro.h"
#include "client/sales/AtendimentoTelefone.h"
#include "client/sales/AtendimentoTelefoneRegras.h"
#include "client/sales/ConsultaContato.h"
#include "client/sales/MotivoNaoVenda.h"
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
        return new TFAtendimento(context, std::move(servicos), {}, parent);
    });
}

} // namespace RegistroAtendimento
