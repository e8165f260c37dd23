#include "client/backoffice/RelatoriosRegras.h"

#include "client/backoffice/EnderecosCliente.h"

using namespace Qt::StringLiterals;

namespace RelatoriosRegras {

namespace {

// A customer's first phone of a kind on its principal address.
QString telefone(const char16_t *tipo, const char16_t *apelido)
{
    return EnderecosCliente::SqlPrimeiroTelefone(tipo) + u" AS "_s + QString::fromUtf16(apelido);
}

// Customers of :PCODREG with their principal address and its city.
const QString kClientesEndereco = u"FROM CLIENTE C "
                                  "JOIN ENDERECO E ON E.ID_PESSOA = C.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S' "
                                  "JOIN CIDADE CI ON CI.CODCID = E.CODCID "_s;

// The first day after the period: a period on a timestamp holds all of its last day.
QVariant depoisDe(const QDate &fim)
{
    return fim.isValid() ? QVariant(QDateTime(fim.addDays(1), QTime(0, 0))) : QVariant();
}

QVariant inicioDe(const QDate &inicio)
{
    return inicio.isValid() ? QVariant(QDateTime(inicio, QTime(0, 0))) : QVariant();
}

} // namespace

TConsulta ClientesRelatorio(const TFiltroClientes &filtro)
{
    const bool ultimaVenda = filtro.ultimaCompra1.isValid() && filtro.ultimaCompra2.isValid();
    TConsulta consulta;
    const QString linhas = u"C.ID_PESSOA AS CODCLI, C.RAZAO_SOCIAL AS RAZSOC, C.FANTASIA, C.CNPJ AS CGC, "_s
        + telefone(u"COMERCIAL", u"FONE1") + u", "_s + telefone(u"CELULAR", u"FONE2") + u", "_s
        + telefone(u"FAX", u"FAX")
        + u", (SELECT FIRST 1 M.DS_EMAIL FROM ENDERECO_EMAIL M WHERE M.ID_ENDERECO = E.ID_ENDERECO "
          "ORDER BY M.ID_ENDERECO_EMAIL + 0) AS EMAIL, "
          "(SELECT FIRST 1 CO.DS_NOME FROM CONTATO CO WHERE CO.ID_CONTATO = "
          "(SELECT MAX(CC.ID_CONTATO) FROM CLIENTE_CONTATO CC WHERE CC.ID_PESSOA = C.ID_PESSOA) "
          "AND EXISTS (SELECT 1 FROM TELEFONE TC WHERE TC.ID_CONTATO = CO.ID_CONTATO)) AS CONTATO, "
          "E.INSC_ESTADUAL AS INSCEST, E.DS_LOGRADOURO AS ENDERECO, E.NR_LOGRADOURO AS NR_ENDERECO, E.CEP, "
          "E.INSC_SUFRAMA AS SUFRAMA, E.BAIRRO, CI.DS_CIDADE AS CIDADE, CI.SIGLA AS ESTADO, "
          "R.DT_NF_ULTIMA_VENDA AS DATA2, R.VL_NF_ULTIMA_VENDA AS VALOR2 "_s
        + kClientesEndereco + (ultimaVenda ? u"JOIN"_s : u"LEFT JOIN"_s)
        + u" CLIENTERESUMO R ON R.ID_PESSOA = C.ID_PESSOA WHERE C.ID_REGIAO = :PID_REGIAO"_s;
    QString condicoes;
    consulta.parametros.append({ u"PID_REGIAO"_s, filtro.idRegiao });
    const auto condicao = [&](const QString &texto, const QString &nome, const QVariant &valor) {
        condicoes += u" AND "_s + texto;
        consulta.parametros.append({ nome, valor });
    };
    if (!filtro.razaoInicial.isEmpty())
        condicao(u"C.RAZAO_SOCIAL >= :PRAZAO1"_s, u"PRAZAO1"_s, filtro.razaoInicial);
    if (!filtro.razaoFinal.isEmpty())
        condicao(u"C.RAZAO_SOCIAL <= :PRAZAO2"_s, u"PRAZAO2"_s, filtro.razaoFinal);
    if (ultimaVenda) {
        condicao(u"R.DT_NF_ULTIMA_VENDA >= :PDATA1"_s, u"PDATA1"_s, inicioDe(filtro.ultimaCompra1));
        condicao(u"R.DT_NF_ULTIMA_VENDA < :PDATA2"_s, u"PDATA2"_s, depoisDe(filtro.ultimaCompra2));
    }
    if (!filtro.cidade.isEmpty())
        condicao(u"CI.DS_CIDADE CONTAINING :PCIDADE"_s, u"PCIDADE"_s, filtro.cidade);
    switch (filtro.situacao) {
    case TSituacaoClientes::Ativo:
        condicoes += u" AND C.SITUACAO = 'HABILITADO'"_s;
        break;
    case TSituacaoClientes::Inativo:
        condicoes += u" AND C.SITUACAO = 'NAO_HABILITADO'"_s;
        break;
    case TSituacaoClientes::Todos:
    case TSituacaoClientes::Nenhuma:
        condicoes += u" AND C.SITUACAO IN ('HABILITADO', 'NAO_HABILITADO')"_s;
        break;
    }
    // Distinct rows: a row can repeat only within a customer with more than
    // one principal address, so only those customers' rows are sorted for
    // it, not every column of the region's whole list.
    const QString outraPrincipal = u" EXISTS (SELECT 1 FROM ENDERECO E2 WHERE E2.ID_PESSOA = C.ID_PESSOA "
                                   "AND E2.BO_ENDERECO_PRINCIPAL = 'S' AND E2.ID_ENDERECO <> E.ID_ENDERECO)"_s;
    consulta.sql = u"SELECT "_s + linhas + condicoes + u" AND NOT"_s + outraPrincipal + u" UNION ALL SELECT DISTINCT "_s
        + linhas + condicoes + u" AND"_s + outraPrincipal
        + (filtro.ordem == TOrdemClientes::RazaoSocial ? u" ORDER BY 2"_s : u" ORDER BY 16, 2"_s);
    return consulta;
}

QString VerificarClientesRelatorio(const TFiltroClientes &filtro)
{
    if (filtro.situacao == TSituacaoClientes::Nenhuma)
        return u"Situação do Cliente deve ser Informada !"_s;
    // One date alone filters nothing; two must make a period.
    if (filtro.ultimaCompra1.isValid() && filtro.ultimaCompra2.isValid())
        return VerificarPeriodo(filtro.ultimaCompra1, filtro.ultimaCompra2);
    return {};
}

TConsulta ClientesCompras(bool compraram, qint64 idRegiao, const QDateTime &referencia)
{
    return { u"SELECT R.DT_NF_ULTIMA_VENDA AS ULTIMACOMPRA, C.ID_PESSOA AS CODCLI, C.RAZAO_SOCIAL AS RAZSOC, "_s
                 + telefone(u"COMERCIAL", u"FONE1") + u", "_s + telefone(u"FAX", u"FAX") + u", "_s
                 + telefone(u"CELULAR", u"FONE2")
                 + u", E.DS_LOGRADOURO AS ENDERECO, E.COMPLEMENTO, E.BAIRRO, E.CEP, E.CODCID, CI.DS_CIDADE AS CIDADE, "
                   "CI.SIGLA AS ESTADO, CI.PAIS "_s
                 + kClientesEndereco
                 + u"JOIN CLIENTERESUMO R ON R.ID_PESSOA = C.ID_PESSOA "
                   "WHERE C.ID_REGIAO = :PCODREG AND R.DT_NF_ULTIMA_VENDA "_s
                 + (compraram ? u'>' : u'<') + u" :PPERIODO1 ORDER BY C.RAZAO_SOCIAL"_s,
             { { u"PCODREG"_s, idRegiao }, { u"PPERIODO1"_s, referencia } } };
}

TConsulta ClientesUltimaCompra(qint64 idEmpresa, qint64 idRegiao)
{
    // The orders are grouped by customer before the join: joined first, every
    // order met its customer, address and city (a region's orders many times
    // its customers). The outer grouping keeps one row per customer and city,
    // in the same order, when a customer has more than one principal address.
    return { u"SELECT C.RAZAO_SOCIAL AS RAZSOC, C.ID_PESSOA AS CODCLI, C.FANTASIA, CI.DS_CIDADE AS CIDADE, "
             "CI.SIGLA AS ESTADO, MAX(U.ULTIMA_COMPRA) AS ULTIMA_COMPRA "
             "FROM (SELECT P.ID_PESSOA, MAX(P.DT_PEDIDO) AS ULTIMA_COMPRA FROM PEDIDO P "
             "WHERE P.CD_EMPRESA = :PCODEMP AND P.ID_REGIAO = :PCODREG GROUP BY P.ID_PESSOA) U "
             "JOIN CLIENTE C ON C.ID_PESSOA = U.ID_PESSOA "
             "JOIN ENDERECO E ON E.ID_PESSOA = C.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S' "
             "JOIN CIDADE CI ON CI.CODCID = E.CODCID "
             "GROUP BY C.RAZAO_SOCIAL, C.ID_PESSOA, C.FANTASIA, CI.DS_CIDADE, CI.SIGLA ORDER BY 1"_s,
             { { u"PCODEMP"_s, idEmpresa }, { u"PCODREG"_s, idRegiao } } };
}

QDate ReferenciaCompras(const QDate &hoje, int meses)
{
    return hoje.addMonths(-meses);
}

const QList<std::pair<QString, QString>> &SituacoesPedido()
{
    static const QList<std::pair<QString, QString>> situacoes = {
        { u"Recebido"_s, u"RECEBIDO"_s }, { u"A programar"_s, u"A PROGRAMAR"_s }, { u"Programado"_s, u"PROGRAMADO"_s },
        { u"Faturado"_s, u"FATURADO"_s }, { u"Bloqueado"_s, u"BLOQUEADO"_s },
    };
    return situacoes;
}

QString ListaStatus(const QStringList &situacoes)
{
    QStringList citadas;
    for (const QString &situacao : situacoes)
        citadas += u'\'' + situacao + u'\'';
    return citadas.join(u',');
}

namespace {

// The orders of one day, or of one customer, by their key: the grid and its
// printout, read apart, list them alike.
const QString kOrdemData = u"P.DT_PEDIDO DESC, P.ID_PEDIDO DESC"_s;
const QString kOrdemCliente = u"C.RAZAO_SOCIAL, P.ID_PESSOA, P.ID_PEDIDO"_s;

// Each order with its customer, charge type, payment condition and modality.
const QString kJuncoesPedido = u"JOIN CLIENTE C ON C.ID_PESSOA = P.ID_PESSOA "
                               "JOIN TIPO_COBRANCA T ON T.CD_EMPRESA = P.CD_EMPRESA AND T.TIPOCOB = P.TIPOCOB "
                               "JOIN CONDICAO_PAGAMENTO CP ON CP.CD_EMPRESA = P.CD_EMPRESA "
                               "AND CP.CD_CONDICAO_PGTO = P.CD_CONDICAO_PGTO "
                               "JOIN MODALIDADE_NEGOCIACAO M ON M.ID_MODALIDADE_NEGOCIACAO = "
                               "P.ID_MODALIDADE_NEGOCIACAO"_s;

// The same rows, the three small tables joined to each other first (a row
// per company's charge type, payment condition and modality, one each by
// their keys) and to every order at once, through a hash of the four keys,
// instead of three index look-ups an order. DISTINCT keeps the engine from
// looking them up an order at a time again.
const QString kJuncoesPedidoImpresso
    = u"JOIN CLIENTE C ON C.ID_PESSOA = P.ID_PESSOA "
      "JOIN (SELECT DISTINCT T.CD_EMPRESA, T.TIPOCOB, CP.CD_CONDICAO_PGTO, CP.DS_CONDICAO_PGTO, "
      "M.ID_MODALIDADE_NEGOCIACAO, M.NOME FROM TIPO_COBRANCA T "
      "JOIN CONDICAO_PAGAMENTO CP ON CP.CD_EMPRESA = T.CD_EMPRESA CROSS JOIN MODALIDADE_NEGOCIACAO M) D "
      "ON D.CD_EMPRESA = P.CD_EMPRESA AND D.TIPOCOB = P.TIPOCOB AND D.CD_CONDICAO_PGTO = P.CD_CONDICAO_PGTO "
      "AND D.ID_MODALIDADE_NEGOCIACAO = P.ID_MODALIDADE_NEGOCIACAO"_s;

// The orders of the period with one of the statuses: `colunas` and
// `juncoes` above; `ordem` empty, without ORDER BY.
TConsulta pedidosPorSituacao(const QString &colunas, const QString &juncoes, const QStringList &situacoes,
                             const QDate &inicio, const QDate &fim, const QString &ordem)
{
    TConsulta consulta;
    QStringList marcas;
    for (qsizetype i = 0; i < situacoes.size(); ++i) {
        const QString nome = u"PSITUACAO%1"_s.arg(i);
        marcas += u':' + nome;
        consulta.parametros.append({ nome, situacoes[i] });
    }
    consulta.sql = u"SELECT "_s + colunas + u" FROM PEDIDO P "_s + juncoes
        + u" WHERE P.DT_PEDIDO >= :PPERIODO1 AND P.DT_PEDIDO < :PPERIODO2 AND P.SITUACAO IN ("_s
        + (marcas.isEmpty() ? u"NULL"_s : marcas.join(u", "_s)) + u')'
        + (ordem.isEmpty() ? QString() : u" ORDER BY "_s + ordem);
    consulta.parametros.append({ u"PPERIODO1"_s, inicioDe(inicio) });
    consulta.parametros.append({ u"PPERIODO2"_s, depoisDe(fim) });
    return consulta;
}

} // namespace

TConsulta PedidosPorSituacao(const QStringList &situacoes, const QDate &inicio, const QDate &fim, TOrdemPedidos ordem)
{
    return pedidosPorSituacao(u"P.*, C.RAZAO_SOCIAL, T.DS_TIPOCOBRANCA, CP.DS_CONDICAO_PGTO, M.NOME"_s, kJuncoesPedido,
                              situacoes, inicio, fim, ordem == TOrdemPedidos::DataEmissao ? kOrdemData : kOrdemCliente);
}

TConsulta PedidosPorSituacaoImpressos(const QStringList &situacoes, const QDate &inicio, const QDate &fim,
                                      TOrdemPedidos ordem)
{
    // A month of a region's orders is many thousand rows: read for the
    // printout, a row is the few columns it shows (and the order's keys),
    // not all of the order's, and the rows are ordered as they are read:
    // the engine's sort carried every text of every row and took longer
    // than reading them.
    TConsulta consulta = pedidosPorSituacao(
        u"P.NR_PEDIDO, P.ID_PESSOA, P.DT_EMISSAO, P.SITUACAO, P.VL_TOTAL_LIQUIDO, P.VL_TOTAL_BRUTO, P.DT_PEDIDO, "
        "P.ID_PEDIDO, C.RAZAO_SOCIAL, D.DS_CONDICAO_PGTO, D.NOME"_s,
        kJuncoesPedidoImpresso, situacoes, inicio, fim, QString());
    consulta.ordemLida = ordem == TOrdemPedidos::DataEmissao ? u"DT_PEDIDO DESC;ID_PEDIDO DESC"_s
                                                             : u"RAZAO_SOCIAL;ID_PESSOA;ID_PEDIDO"_s;
    return consulta;
}

QString VerificarSelecaoPedidos(const QStringList &situacoes)
{
    return situacoes.isEmpty() ? u"Selecione no mínimo uma SITUAÇÃO para selecionar!"_s : QString();
}

QString PeriodoVazio()
{
    return u"O período não pode ser vazio!"_s;
}

QString VerificarPeriodo(const QDate &inicio, const QDate &fim, const QString &vazio)
{
    if (!inicio.isValid() || !fim.isValid())
        return vazio;
    if (inicio > fim)
        return u"A data inicial não pode ser maior que a data final!"_s;
    return {};
}

QString VerificarImpressaoPedidos(const QDate &inicio, const QDate &fim, const QStringList &situacoes)
{
    if (QString recusa = VerificarPeriodo(inicio, fim); !recusa.isEmpty())
        return recusa;
    if (situacoes.isEmpty())
        return u"Selecione no mínimo uma situação do pedido para continuar!"_s;
    return {};
}

namespace {
// The period's columns, VL_TOTAL as what is paid: 12ths plus commission less income tax.
const QString kColunasComissao
    = u"C.ID_COMISSAO, C.ID_EMPRESA, C.ID_FILIAL, C.DT_INICIAL, C.DT_FINAL, C.DT_PAGAMENTO, C.VL_BASE, "
      "C.VL_COMISSAO, C.VL_12AVOS, C.VL_IR, C.ID_PESSOA, C.RAZAO_SOCIAL, "
      "COALESCE(C.VL_12AVOS, 0) + COALESCE(C.VL_COMISSAO, 0) - COALESCE(C.VL_IR, 0) AS VL_TOTAL"_s;
} // namespace

QString ComissaoRepresentantesSQL()
{
    return u"SELECT DISTINCT ID_PESSOA, RAZAO_SOCIAL FROM COMISSAO ORDER BY RAZAO_SOCIAL"_s;
}

QString ComissaoSQL()
{
    return u"SELECT "_s + kColunasComissao
        + u" FROM COMISSAO C WHERE C.ID_PESSOA = :PID_REPRESENTANTE ORDER BY C.DT_INICIAL"_s;
}

QString ComissaoPeriodosComDocumentoSQL()
{
    return u"SELECT "_s + kColunasComissao
        + u" FROM COMISSAO C WHERE EXISTS (SELECT 1 FROM COMISSAO_DOCUMENTO D "
          "WHERE D.ID_COMISSAO = C.ID_COMISSAO AND D.ID_EMPRESA = C.ID_EMPRESA AND D.ID_FILIAL = C.ID_FILIAL) "
          "ORDER BY C.DT_INICIAL"_s;
}

QString ComissaoDocumentosSQL()
{
    return u"SELECT * FROM COMISSAO_DOCUMENTO WHERE ID_EMPRESA = :PID_EMPRESA AND ID_FILIAL = :PID_FILIAL "
           "AND ID_COMISSAO = :PID_COMISSAO ORDER BY ID_PESSOA"_s;
}

QString ComissaoTotaisSQL()
{
    return u"SELECT C.*, COALESCE(C.VL_12AVOS, 0) + COALESCE(C.VL_COMISSAO, 0) - COALESCE(C.VL_IR, 0) AS REL_VLTOTAL "
           u"FROM COMISSAO C "
           "WHERE C.ID_PESSOA = :PID_REPRESENTANTE AND C.ID_COMISSAO = :PID_COMISSAO"_s;
}

TConsulta PrevisaoComissao(const QDate &inicio, const QDate &fim, qint64 idRegiao)
{
    return { u"SELECT N.NR_NOTAFISCAL, N.ID_PESSOA AS CODCLI, C.RAZAO_SOCIAL AS RAZSOC, N.DT_EMISSAO, N.ID_REGIAO, "
             "N.VL_COMISSAO, R.DS_REGIAO FROM NOTAFISCALSAIDA N "
             "JOIN CLIENTE C ON C.ID_PESSOA = N.ID_PESSOA JOIN REGIAO R ON R.ID_REGIAO = N.ID_REGIAO "
             "WHERE N.DT_EMISSAO >= :PPERIODO1 AND N.DT_EMISSAO < :PPERIODO2 AND N.ID_REGIAO = :PCODREG "
             "AND N.SITUACAO = 'NORMAL' ORDER BY N.DT_EMISSAO, N.ID_PESSOA"_s,
             { { u"PPERIODO1"_s, inicioDe(inicio) }, { u"PPERIODO2"_s, depoisDe(fim) }, { u"PCODREG"_s, idRegiao } } };
}

namespace {
const QString kLinhasPeriodo = u"FROM NOTAFISCALSAIDACOR L JOIN NOTAFISCALSAIDA N ON N.NOTAFISC = L.NOTAFISC "_s;
const QString kCondicaoPeriodo
    = u"N.DT_EMISSAO >= :PPERIODO1 AND N.DT_EMISSAO < :PPERIODO2 AND N.SITUACAO = 'NORMAL' "_s;
} // namespace

TConsulta PecasFaturadas(const QDate &inicio, const QDate &fim)
{
    return { u"SELECT L.CD_PRODUTO AS CODPRO, P.CODREF, P.DS_PRODUTO AS DESCRICAO, SUM(L.QUANTIDADE) AS QUANT "_s
                 + kLinhasPeriodo + u"JOIN PRODUTO P ON P.CD_PRODUTO = L.CD_PRODUTO WHERE "_s + kCondicaoPeriodo
                 + u"GROUP BY L.CD_PRODUTO, P.CODREF, P.DS_PRODUTO ORDER BY P.CODREF, L.CD_PRODUTO"_s,
             { { u"PPERIODO1"_s, inicioDe(inicio) }, { u"PPERIODO2"_s, depoisDe(fim) } } };
}

TConsulta CoresProduto(const QDate &inicio, const QDate &fim, qint64 idEmpresa)
{
    return { u"SELECT L.CD_PRODUTO AS CODPRO, L.CD_DERIVACAO AS COR, D.DS_DERIVACAO AS DESCRICAO, D.SIGLA, "
             "SUM(L.QUANTIDADE) AS QUANT, (SELECT FIRST 1 P.CODREF FROM PRODUTO P WHERE P.CD_PRODUTO = L.CD_PRODUTO "
             "AND P.CD_EMPRESA = :PCODEMP) AS CODREF "_s
                 + kLinhasPeriodo
                 + u"JOIN DERIVACAO D ON D.CD_DERIVACAO = L.CD_DERIVACAO AND D.CD_EMPRESA = :PCODEMP "
                   "WHERE L.CD_PRODUTO = :PCODPRO AND "_s
                 + kCondicaoPeriodo
                 + u"GROUP BY L.CD_PRODUTO, L.CD_DERIVACAO, D.DS_DERIVACAO, D.SIGLA ORDER BY D.DS_DERIVACAO"_s,
             { { u"PPERIODO1"_s, inicioDe(inicio) }, { u"PPERIODO2"_s, depoisDe(fim) }, { u"PCODEMP"_s, idEmpresa } } };
}

QString TabelasPrecoSQL()
{
    return u"SELECT T.* FROM TABELA_PRECO T JOIN TABELA_PRECO_RELACIONAMENTO R "
           "ON R.ID_TABELA_PRECO = T.ID_TABELA_PRECO WHERE R.ID_REGIAO = :PID_REGIAO ORDER BY T.DESCRICAO"_s;
}

QString TabelaItensSQL()
{
    return u"SELECT I.*, P.DS_PRODUTO, P.CODREF FROM TABELA_PRECO_ITEM I "
           "JOIN PRODUTO P ON P.CD_PRODUTO = I.CD_PRODUTO AND P.CD_EMPRESA = I.CD_EMPRESA "
           "WHERE I.ID_TABELA_PRECO = :PID_IDTABELA ORDER BY P.CODREF, P.DS_PRODUTO"_s;
}

QString ImprimirPedidoSQL()
{
    return u"SELECT FIRST 1 BO_IMPRIMIR_PEDIDO FROM USUARIO ORDER BY ID_USUARIO"_s;
}

QString EmpresaRegiaoSQL()
{
    return u"SELECT ID_EMPRESA FROM REGIAO WHERE ID_REGIAO = :PID_REGIAO"_s;
}

} // namespace RelatoriosRegras
