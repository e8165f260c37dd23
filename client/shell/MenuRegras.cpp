/*
 * Holds the table of menu entries and the rules that decide whether an entry may open. Each entry
 * carries its own conditions as data: access password, exclusion against open forms, login and
 * route. Entrada finds the entry for an action name, and VerificarGuardas tests its conditions
 * against the state the caller passes in, answering with a kind of refusal and its text. Nothing
 * here shows a message or opens a screen; forms, password and route are reached through the
 * call-backs of TEstadoMenu.
 */
#include "client/shell/MenuRegras.h"

#include "platform/data/FormatFloat.h"

namespace MenuRegras {

namespace {

// The braces fill TEntradaMenu by position, so their order must follow the fields of that struct
// and not the parameters: `senha` comes last here but goes in before `exclusao`. The group is left
// blank for agrupada to fill. The texts pass through fromUtf8 because the captions have accents.
TEntradaMenu entrada(const char *aba, const char *acao, const char *caption, const char *formulario, TExclusao exclusao,
                     bool logado, TRota rota, TAbertura abertura, bool senha = false)
{
    return { QString::fromUtf8(aba),
             QString(),
             QString::fromUtf8(acao),
             QString::fromUtf8(caption),
             QString::fromUtf8(formulario),
             senha,
             exclusao,
             logado,
             rota,
             abertura };
}

// An entry in a group of its own within its tab.
TEntradaMenu agrupada(const char *grupo, TEntradaMenu entrada)
{
    // The entry came by value, so the change touches only this copy, which is then returned.
    entrada.Grupo = QString::fromUtf8(grupo);
    return entrada;
}

// One row for each entry. Action names must stay unique, since Entrada stops at the first match.
// For a ProprioNome row the form name is also the key the exclusion looks up, so it has to be the
// name the open form is found by. Read a row as its conditions: actClientes is refused while a
// form of the exclusion set is open, needs a login, runs the route check without depending on it
// and opens as an MDI child.
QList<TEntradaMenu> criarEntradas()
{
    // Short names to keep the rows readable. Nenhuma is written in full in the rows because both
    // TExclusao and TRota have one.
    constexpr auto Conjunto = TExclusao::Conjunto;
    constexpr auto ConjuntoSincronismo = TExclusao::ConjuntoSincronismo;
    constexpr auto ProprioNome = TExclusao::ProprioNome;
    constexpr auto Atualiza = TRota::Atualiza;
    constexpr auto Recusa = TRota::Recusa;
    constexpr auto FilhoMdi = TAbertura::FilhoMdi;
    constexpr auto Modal = TAbertura::Modal;
    constexpr auto RelatorioModal = TAbertura::RelatorioModal;
    constexpr auto Interna = TAbertura::Interna;
    const char *comercial = "Comercial";
    const char *anterior = "Geração anterior";
    const char *consultas = "Consultas";
    const char *relatorios = "Relatórios";
    const char *suporte = "Suporte";
    return {
        entrada(comercial, "actClientes", "Clientes", "FPessoa", Conjunto, true, Atualiza, FilhoMdi),
        entrada(comercial, "actHistoricoCliente", "Histórico do cliente", "FPessoaHistorico", Conjunto, true,
                TRota::Nenhuma, FilhoMdi),
        entrada(comercial, "actAtendimento", "Atendimento", "FAtendimento", Conjunto, true, Atualiza, FilhoMdi),
        entrada(comercial, "actTabelaPrecos", "Tabela de preços", "FTabelaDePreco", ProprioNome, true, Atualiza,
                FilhoMdi),
        entrada(comercial, "actFormacaoCarga", "Formação de cargas", "FComposicaoCarga", Conjunto, true, Recusa,
                FilhoMdi),
        entrada(comercial, "actConsultaDupllicatas", "Contas a receber", "FContasReceber", ProprioNome, true, Atualiza,
                FilhoMdi),
        entrada(comercial, "actResumoPedidos", "Resumo dos pedidos", "FResumoPedidos", ProprioNome, true, Atualiza,
                FilhoMdi),
        entrada(comercial, "actVolumeNegocio", "Volume de negócio", "FVolumeNegocio", ProprioNome, true, Atualiza,
                FilhoMdi, true),
        entrada(comercial, "actMensagens", "Mensagens", "FMensagem", Conjunto, true, Recusa, FilhoMdi),
        // The older generation's screens, which the ribbon shows in a group of their own.
        agrupada(anterior,
                 entrada(comercial, "actPedidoVenda", "Pedido de venda", "FPedidos", TExclusao::Nenhuma, true,
                         TRota::Nenhuma, FilhoMdi)),
        agrupada(anterior,
                 entrada(comercial, "actAssistenciaTecnica", "Assistência técnica", "FAssistencia", TExclusao::Nenhuma,
                         true, TRota::Nenhuma, FilhoMdi)),
        agrupada(anterior,
                 entrada(comercial, "actNotasFiscais", "Notas fiscais", "FNFSaida", TExclusao::Nenhuma, true,
                         TRota::Nenhuma, FilhoMdi)),
        agrupada(anterior,
                 entrada(comercial, "actResumoDuplicatas", "Resumo de duplicatas", "FDuplicatasResumo",
                         TExclusao::Nenhuma, true, TRota::Nenhuma, FilhoMdi)),
        entrada(comercial, "actSincronismo", "Sincronismo", "FSincronizacaoDados", ConjuntoSincronismo, false,
                TRota::Nenhuma, Modal),
        entrada(consultas, "actConsultaCadastroCliente", "Consulta de Clientes", "FClientesConsulta",
                TExclusao::Nenhuma, true, TRota::Nenhuma, Modal),
        entrada(consultas, "actConsultaTabelaPrecos", "Consulta Tabela de Preços", "FTabelaPreco", ProprioNome, true,
                TRota::Nenhuma, Modal),
        entrada(relatorios, "actRelatorioClientes", "Relação de clientes", "FClientesRelatorio", TExclusao::Nenhuma,
                true, TRota::Nenhuma, RelatorioModal),
        entrada(relatorios, "actRelatorioComissaoVendas", "Relatório comissões s/ vendas", "FComissaoRelatorio",
                TExclusao::Nenhuma, true, TRota::Nenhuma, RelatorioModal, true),
        entrada(relatorios, "actRelatorioPrevisaoComissaoVenda", "Relatório previsão comissão s/vendas",
                "FPrevisaoComissao", TExclusao::Nenhuma, true, TRota::Nenhuma, RelatorioModal, true),
        entrada(relatorios, "actRelatorioDuplicatas", "Relatório de duplicatas", "FDuplicatasRelatorio",
                TExclusao::Nenhuma, false, TRota::Nenhuma, RelatorioModal),
        entrada(relatorios, "actRelatorioComprasClientes", "Relatório de compras clientes", "FClientesRelCompras",
                TExclusao::Nenhuma, false, TRota::Nenhuma, RelatorioModal),
        entrada(relatorios, "actRelatorioChequesDevolvidos", "Relatorio cheques devolvidos", "FChequesDevRel",
                TExclusao::Nenhuma, true, TRota::Nenhuma, Modal),
        entrada(relatorios, "actResumoProdutosFaturadosPeriodo", "Resumo produtos faturados período", "FResPcFaturada",
                TExclusao::Nenhuma, true, TRota::Nenhuma, RelatorioModal),
        entrada(relatorios, "actRoteiroEntrega", "Roteiro de entrega", "FRoteiro", TExclusao::Nenhuma, true,
                TRota::Nenhuma, RelatorioModal),
        entrada(relatorios, "actRelPedidoSituacao", "Relatório de pedidos por situação", "FRelatorioPedidoSituacao",
                TExclusao::Nenhuma, true, TRota::Nenhuma, RelatorioModal),
        entrada(relatorios, "actEmissaoEtiquetas", "Emissão de etiquetas", "FEtiquetas", TExclusao::Nenhuma, true,
                TRota::Nenhuma, Modal),
        entrada(suporte, "actSuporte", "Tavimor Suporte Remoto", "", Conjunto, false, TRota::Nenhuma, Interna),
        entrada(suporte, "actVerificarAtualizacao", "Verificar novas atualizações do sistema", "", Conjunto, true,
                Atualiza, Interna),
    };
}

} // namespace

const QList<TEntradaMenu> &Entradas()
{
    // Built at the first call and kept, unchanged, until the program ends; the pointers Entrada
    // gives out into this list stay valid because of that.
    static const QList<TEntradaMenu> entradas = criarEntradas();
    return entradas;
}

// The name is compared exactly, case included. An unknown action gives null, which the caller has
// to test before using the entry.
const TEntradaMenu *Entrada(const QString &acao)
{
    for (const TEntradaMenu &entrada : Entradas()) {
        if (entrada.Acao == acao)
            return &entrada;
    }
    return nullptr;
}

// The forms that shut each other out. An entry of kind Conjunto is refused while one of them is
// open, even when it is the entry's own: with FPessoa open, actAtendimento is refused and so is
// actClientes.
QStringList ConjuntoExclusao()
{
    return { QStringLiteral("FPessoa"), QStringLiteral("FAtendimento"), QStringLiteral("FComposicaoCarga"),
             QStringLiteral("Fmensagem"), QStringLiteral("FPessoaHistorico") };
}

QString MensagemEmUso()
{
    return QStringLiteral("Não é possível iniciar uma nova transação pois o Formulário já esta em uso.");
}

QString MensagemEmUsoSincronismo()
{
    return QStringLiteral("Não é possível iniciar uma nova transação, existe outro formulário em uso.");
}

// The text sends the user to synchronise first, which is why actSincronismo is in the table
// without the login condition; requiring a login there would leave no way in from the menu.
QString MensagemNaoLogado()
{
    return QStringLiteral("É necessário sincronizar e selecionar uma Região para ter acesso aos dados.");
}

// The date is the one the caller put in the state; no clock is read here.
QString MensagemSemRota(const QDate &hoje)
{
    return QStringLiteral("Não existe planejamento de rota para a data de início deste cadastro ")
        + hoje.toString(DateDisplayFormat) + QStringLiteral(", realize a atualização dos dados.");
}

// The guards run in a fixed order, password, open forms, login, route, and the first refusal ends
// the check, so the user sees one reason at a time. Reaching the end returns the default result,
// no refusal.
TResultadoGuardas VerificarGuardas(const TEntradaMenu &entrada, const TEstadoMenu &estado)
{
    // The password is asked only for entries marked for it, and before the other guards: one
    // accepted here may still be followed by a refusal below. This refusal carries no text.
    if (entrada.SenhaAcesso && !estado.SolicitarSenhaAcesso())
        return { TRecusa::Silenciosa, {} };

    const auto algumAberto = [&estado](const QStringList &formularios) {
        for (const QString &formulario : formularios) {
            if (estado.Localiza_Form(formulario))
                return true;
        }
        return false;
    };
    // Without a default branch, a compiler that warns about unhandled enumerators can point here
    // when TExclusao gains a value.
    switch (entrada.Exclusao) {
    case TExclusao::Nenhuma:
        break;
    case TExclusao::Conjunto:
        if (algumAberto(ConjuntoExclusao()))
            return { TRecusa::Mensagem, MensagemEmUso() };
        break;
    // The same set of forms as Conjunto; only the text differs, since the form in use is another
    // one and not the synchronisation itself.
    case TExclusao::ConjuntoSincronismo:
        if (algumAberto(ConjuntoExclusao()))
            return { TRecusa::Mensagem, MensagemEmUsoSincronismo() };
        break;
    // Looks only at the entry's own form: an open FTabelaDePreco refuses actTabelaPrecos, but an
    // open FPessoa does not.
    case TExclusao::ProprioNome:
        if (algumAberto({ entrada.Formulario }))
            return { TRecusa::Mensagem, MensagemEmUso() };
        break;
    }

    // Tested after the open forms, so with nobody logged in and a form of the set open, a Conjunto
    // entry reports the form in use.
    if (entrada.Logado && !estado.Logado)
        return { TRecusa::NaoLogado, MensagemNaoLogado() };

    if (entrada.Rota != TRota::Nenhuma) {
        // The call is made for Atualiza too, although its answer then changes nothing; moving it
        // under the Recusa test would end the check for those entries. With no route, actMensagens
        // (Recusa) is refused and actClientes (Atualiza) goes on.
        const bool existeRota = estado.ValidaRotaRegiao();
        if (entrada.Rota == TRota::Recusa && !existeRota)
            return { TRecusa::Mensagem, MensagemSemRota(estado.Hoje) };
    }
    return {};
}

} // namespace MenuRegras
