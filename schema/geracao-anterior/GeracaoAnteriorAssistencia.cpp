// After-sales requests of the first three customers (one sent to the
// company, two still here) for components of the first product, picked on
// its exploded view: a drawn picture with two shapes mapped to its
// components.
#include "schema/geracao-anterior/GeracaoAnteriorAreas.h"

#include <QPoint>

using namespace Qt::StringLiterals;
using namespace GeracaoAnterior;

namespace {

// Keys of this area's rows, by kind.
constexpr qint64 Assistencias = BaseId + 100;
// Kinds are spaced 100 apart, so up to 100 rows fit before the keys run into the next kind's
// range. The four items below take 900000200 to 900000203. Fixed keys are what let a second run
// replace its own rows.
constexpr qint64 Itens = BaseId + 200;
constexpr qint64 Mapeamento = BaseId + 300;
constexpr qint64 Imagem = BaseId + 400;
constexpr qint64 Anexo = BaseId + 500;
constexpr qint64 Figuras = BaseId + 600;
constexpr qint64 Coordenadas = BaseId + 700;
constexpr qint64 Mapeadas = BaseId + 800;

// The product whose exploded view is drawn, and the component each shape
// of the view stands for (the back, the seat).
QString produtoDaVista(const TFonteAnterior &fonte)
{
    // constFirst needs a non-empty list; LerFonteAnterior raises an exception when there is no
    // product.
    return fonte.produtos.constFirst().codigo;
}

// Shape 0 stands for the second product and any other shape for the first. With products A and B,
// shape 0 gives B and shape 1 gives A; with A alone, value() falls back to A for both.
QString componenteDaFigura(const TFonteAnterior &fonte, int figura)
{
    return figura == 0 ? fonte.produtos.value(1, fonte.produtos.constFirst()).codigo : produtoDaVista(fonte);
}

// Five tables describe one view. Imagem ties the mapping, the picture and the shapes together,
// while Mapeamento and the shape's key tie each shape to the component it stands for.
void gerarVistaExplodida(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    const QString produto = produtoDaVista(fonte);
    geracao.adicionar(
        u"TBPRODUTOSASSISTENCIAMAPEAMENT"_s,
        { u"ID_PROD_ASSIST_MAPEAMENTO"_s, u"CODEMP"_s, u"CODPRO"_s, u"CD_DERIVACAO"_s, u"ID_IMAGEM_MAPEAMENTO"_s },
        { { Mapeamento, fonte.empresa, produto, Cores[0], Imagem } });
    geracao.adicionar(u"TBANEXOS"_s, { u"ID_ANEXO"_s, u"ID_IMAGEM_MAPEAMENTO"_s, u"CONTEUDO"_s },
                      { { Anexo, Imagem, DesenhosAnteriores::VistaExplodida() } });
    // The shapes lie over the parts VistaExplodida draws.
    struct Figura
    {
        QString tipo, titulo;
        QList<QPoint> pontos;
    };
    // The position in this list is the shape number used by componenteDaFigura and by the items in
    // GerarAssistencia: 0 is the back, 1 the seat. Reordering the entries would attach the wrong
    // components.
    const QList<Figura> figuras = {
        { u"RETANGULO"_s, u"ENCOSTO"_s, { { 40, 30 }, { 280, 110 } } },
        { u"ELIPSE"_s, u"ASSENTO"_s, { { 40, 150 }, { 280, 230 } } },
    };
    QList<QVariantList> linhas, coordenadas, mapeadas;
    for (int f = 0; f < figuras.size(); ++f) {
        const Figura &figura = figuras.at(f);
        // Values follow the column list of TBFIGURAS below by position. Colours come as fill and
        // border pairs for the normal, disabled and selected states; then come three opacities
        // (40, 20, 60) and three border widths (2, 1, 3) in the same order of states.
        linhas.append({ Figuras + f, Imagem, figura.tipo, figura.titulo, u"COMPONENTES"_s, u"S"_s, u"S"_s,
                        u"clYellow"_s, u"clOlive"_s, u"clSilver"_s, u"clGray"_s, u"clRed"_s, u"clMaroon"_s, 40, 20, 60,
                        2, 1, 3 });
        // The key is taken from the list's size before the append, so it runs on across shapes:
        // the first gets 900000700 and 900000701, the second 900000702 and 900000703. With no
        // sequence column, the key is the one trace of the order of the points.
        for (const QPoint &ponto : figura.pontos)
            coordenadas.append({ Coordenadas + coordenadas.size(), ponto.x(), ponto.y(), Figuras + f });
        mapeadas.append(
            { Mapeadas + f, Mapeamento, fonte.empresa, componenteDaFigura(fonte, f), Cores[0], Figuras + f });
    }
    // Shapes go in ahead of the coordinates and mappings, whose rows carry ID_FIGURA.
    geracao.adicionar(u"TBFIGURAS"_s,
                      { u"ID_FIGURA"_s, u"ID_IMAGEM_MAPEAMENTO"_s, u"TP_FIGURA"_s, u"TITULO"_s, u"GRUPO"_s,
                        u"HABILITADO"_s, u"VISIVEL"_s, u"CORPREENCHIMENTO"_s, u"CORBORDAPREENCHIMENTO"_s,
                        u"CORDESABILITADO"_s, u"CORBORDADESABILITADO"_s, u"CORSELECIONADO"_s, u"CORBORDASELECIONADO"_s,
                        u"OPACIDADEPREENCHIMENTO"_s, u"OPACIDADEDESABILITADO"_s, u"OPACIDADESELECIONADO"_s,
                        u"LARGURABORDAPREENCHIMENTO"_s, u"LARGURABORDADESABILITADO"_s, u"LARGURABORDASELECIONADO"_s },
                      linhas);
    geracao.adicionar(u"TBFIGURASCOORDENADAS"_s, { u"ID_COORDENADA"_s, u"X"_s, u"Y"_s, u"ID_FIGURA"_s }, coordenadas);
    geracao.adicionar(u"TBMAPEAMENTOFIGURA"_s,
                      { u"ID_MAPEAMENTO_FIGURA"_s, u"ID_PROD_ASSIST_MAPEAMENTO"_s, u"CODEMP"_s, u"CODPRO_COMP"_s,
                        u"CD_DERIVACAO_COMP"_s, u"ID_FIGURA"_s },
                      mapeadas);
}

} // namespace

// Pairs request i with customer i and builds both row lists before adding them, requests ahead of
// items. Expects GerarPedidos to have filled the shared orders.
void GerarAssistencia(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    struct Item
    {
        // figura is a shape number of the exploded view, turned into a product code by
        // componenteDaFigura.
        int figura, quantidade;
        QString motivo;
    };
    struct Solicitacao
    {
        int dias; // from today
        QString descricao;
        QList<Item> itens;
    };
    const QList<Solicitacao> solicitacoes = {
        { -12, u"Pé da mesa quebrado na entrega"_s, { { 0, 1, u"TROCAR"_s } } },
        { -7, u"Tecido do assento descosturado"_s, { { 1, 2, u"REPOR"_s }, { 0, 1, u"RETIRAR"_s } } },
        { -40, u"Encosto riscado no transporte"_s, { { 0, 1, u"TROCAR"_s } } },
    };
    QList<QVariantList> assistencias, itens;
    // Stops at the shorter list: with two customers the request of 40 days ago is not made, and
    // three items remain.
    for (int i = 0; i < solicitacoes.size() && i < fonte.clientes.size(); ++i) {
        const Solicitacao &solicitacao = solicitacoes.at(i);
        const TFonteAnterior::Cliente &cliente = fonte.clientes.at(i);
        // The first request alone counts as sent. Its items repeat the flag, so request and items
        // agree on TRANSMITIDO.
        const bool transmitida = i == 0;
        // Midnight plus 54000 seconds is 15:00. For a run on 20 March, -12 gives 8 March at 15:00;
        // the same value fills DATASOL and DT_ASSISTENCIA.
        const QDateTime data = geracao.dia(solicitacao.dias).addSecs(15 * 3600);
        // The first two requests take the number of the order at the same position, if there is
        // one. Otherwise, and for the third, the column is null.
        const QVariant pedido
            = i < 2 && i < geracao.pedidos.size() ? QVariant(geracao.pedidos.at(i).numero) : QVariant();
        assistencias.append({ Assistencias + i, fonte.empresa, Filial, fonte.regiaoDe(cliente), cliente.codigo, data,
                              data, transmitida ? u"ENVIADA"_s : u"DIGITADA"_s, transmitida ? u"S"_s : u"N"_s, u"N"_s,
                              1, cliente.contato.left(40), solicitacao.descricao, u"Cliente aguarda visita técnica."_s,
                              pedido });
        // Item keys also continue across requests: the second request's two items get 900000201
        // and 900000202. The component comes before the parent product, which is the one drawn in
        // the view.
        for (const Item &item : solicitacao.itens)
            itens.append({ Itens + itens.size(), Assistencias + i, fonte.empresa,
                           componenteDaFigura(fonte, item.figura), Cores[0], produtoDaVista(fonte), Cores[0],
                           item.quantidade, item.motivo, transmitida ? u"S"_s : u"N"_s, 1, fonte.regiaoDe(cliente) });
    }
    geracao.adicionar(u"TBASSISTENCIAS"_s,
                      { u"ID_ASSISTENCIA"_s, u"CODEMP"_s, u"CODFIL"_s, u"CODREG"_s, u"CODCLI"_s, u"DATASOL"_s,
                        u"DT_ASSISTENCIA"_s, u"SITUACAO"_s, u"TRANSMITIDO"_s, u"COPIAR"_s, u"ID_COMP"_s,
                        u"NOME_CONTATO"_s, u"DESCRICAO1"_s, u"DESCRICAO2"_s, u"PEDIDO"_s },
                      assistencias);
    geracao.adicionar(u"TBASSISTENCIASPRODUTOS"_s,
                      { u"ID_ASSISTENCIA_PRODUTO"_s, u"ID_ASSISTENCIA"_s, u"CODEMP"_s, u"CODPRO"_s, u"CD_DERIVACAO"_s,
                        u"CODPRO_PAI"_s, u"CD_DERIVACAO_PAI"_s, u"QUANTIDADE"_s, u"MOTIVO"_s, u"TRANSMITIDO"_s,
                        u"ID_COMP"_s, u"CODREG"_s },
                      itens);
    // Independent of the requests above, so the view is made even when there are fewer customers
    // than requests.
    gerarVistaExplodida(geracao);
}
