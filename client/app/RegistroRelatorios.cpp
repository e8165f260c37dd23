/*
 * Ties each report or query screen to a menu action by naming its class as a template argument.
 * The factory made from it builds a new screen at every request and needs nothing but the screen
 * context and the parent, so no state is shared between the entries.
 */
#include "client/app/RegistroRelatorios.h"

#include "client/backoffice/ClientesRelCompras.h"
#include "client/backoffice/ClientesRelatorio.h"
#include "client/backoffice/ComissaoRelatorio.h"
#include "client/backoffice/ComposicaoCarga.h"
#include "client/backoffice/Etiquetas.h"
#include "client/backoffice/PrevisaoComissao.h"
#include "client/backoffice/RelatorioPedidoSituacao.h"
#include "client/backoffice/ResPcFaturada.h"
#include "client/backoffice/Roteiro.h"
#include "client/backoffice/TabelaDePreco.h"
#include "client/backoffice/TabelaPreco.h"
#include "client/backoffice/VolumeNegocio.h"
#include "client/shell/Menu.h"

using namespace Qt::StringLiterals;

namespace RegistroRelatorios {

namespace {

// `Tela` cannot be deduced and has to be written at the call. It must be a widget class that can
// be built from a context and a parent; the lambda captures nothing, so it can be kept after this
// call returns.
template<typename Tela>
void registrar(TFMenu &menu, const QString &acao)
{
    menu.RegistrarTela(
        acao, [](const TScreenContext &context, QWidget *parent) -> QWidget * { return new Tela(context, parent); });
}

} // namespace

void Registrar(TFMenu &menu)
{
    // The guards of each entry are the menu's rules; the modal ones are
    // shown and released by the menu.
    registrar<TFClientesRelatorio>(menu, u"actRelatorioClientes"_s);
    registrar<TFClientesRelCompras>(menu, u"actRelatorioComprasClientes"_s);
    registrar<TFRelatorioPedidoSituacao>(menu, u"actRelPedidoSituacao"_s);
    registrar<TFComissaoRelatorio>(menu, u"actRelatorioComissaoVendas"_s);
    registrar<TFPrevisaoComissao>(menu, u"actRelatorioPrevisaoComissaoVenda"_s);
    registrar<TFResPcFaturada>(menu, u"actResumoProdutosFaturadosPeriodo"_s);
    registrar<TFTabelaPreco>(menu, u"actConsultaTabelaPrecos"_s);
    // TFTabelaDePreco and TFTabelaPreco are different classes with nearly the same name; swapping
    // them would still compile and open the wrong screen.
    registrar<TFTabelaDePreco>(menu, u"actTabelaPrecos"_s);
    registrar<TFComposicaoCarga>(menu, u"actFormacaoCarga"_s);
    registrar<TFRoteiro>(menu, u"actRoteiroEntrega"_s);
    registrar<TFEtiquetas>(menu, u"actEmissaoEtiquetas"_s);
    registrar<TFVolumeNegocio>(menu, u"actVolumeNegocio"_s);
}

} // namespace RegistroRelatorios
