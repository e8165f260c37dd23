#include "client/sales/PessoaHistoricoRegras.h"

using namespace Qt::StringLiterals;

namespace PessoaHistoricoRegras {

namespace {

constexpr quint32 Verde = 0x6B8E23, Laranja = 0xFF4500, Branco = 0xFFFFFF, Preto = 0x000000, Amarelo = 0xFFFF00,
                  Marinho = 0x000080;

} // namespace

TCores SituacaoFiscal(const QString &valor)
{
    if (valor == u"HABILITADO")
        return { valor, Branco, Verde };
    if (valor == u"NAO_HABILITADO")
        return { u"NÃO HABILITADO"_s, Branco, Laranja };
    if (valor == u"INAPTA")
        return { u"INAPTA"_s, Amarelo, CinzaSistema };
    return { valor, Branco, Preto };
}

std::optional<TCores> SituacaoComercial(const QString &valor)
{
    if (valor == u"ATIVO")
        return TCores{ valor, Branco, Verde };
    if (valor == u"ATIVO_SEM_COMPRAS")
        return TCores{ u"ATIVO SEM COMPRAS"_s, Preto, 0xFFD700 };
    if (valor == u"NOVO")
        return TCores{ valor, Branco, 0xA52A2A };
    if (valor == u"INATIVO")
        return TCores{ valor, Amarelo, Laranja };
    if (valor == u"DESABILITADO")
        return TCores{ valor, Amarelo, CinzaSistema };
    if (valor == u"REATIVADO")
        return TCores{ valor, Preto, 0x00FF00 };
    if (valor == u"EM_REATIVACAO")
        return TCores{ u"EM REATIVAÇÃO"_s, Preto, 0x00FFFF };
    return std::nullopt;
}

TCores SituacaoCredito(const QString &valor)
{
    if (valor == u"LIBERADO")
        return { valor, Branco, Verde };
    return { valor, Amarelo, Laranja };
}

std::optional<TCores> CorSituacaoPedido(const QString &situacao)
{
    if (situacao == u"RECEBIDO")
        return TCores{ {}, Marinho, 0x00B050 };
    if (situacao == u"BLOQUEADO")
        return TCores{ {}, Branco, 0xFF6464 };
    if (situacao == u"A PROGRAMAR" || situacao == u"FATURADO")
        return TCores{ {}, Marinho, 0xFFFFB7 };
    if (situacao == u"PROGRAMADO")
        return TCores{ {}, Marinho, 0xE1EFF7 };
    if (situacao == u"CANCELADO")
        return TCores{ {}, Marinho, 0xF4DEDD };
    return std::nullopt;
}

std::optional<TCores> CorPercentualProduzido(const QVariant &percentual)
{
    if (percentual.isNull())
        return std::nullopt;
    const double valor = percentual.toDouble();
    if (valor == 100)
        return TCores{ {}, Marinho, 0xD5FFDF, true };
    if (valor >= 0)
        return TCores{ {}, 0xFF0000, 0xFFFFB7, true };
    return std::nullopt;
}

TCores CorVencimento(const QDate &vencimento, const QDate &hoje)
{
    if (vencimento == hoje)
        return { {}, 0x31312C, 0xF9F95D };
    if (vencimento < hoje)
        return { {}, 0xF8F4F4, 0xF64E4E };
    return { {}, 0x31312C, 0x8AD3F3 };
}

QString SqlCliente()
{
    return u"SELECT C.*, R.DS_RAMO_ATIVIDADE_INTERNO FROM CLIENTE C "
           u"LEFT JOIN RAMO_ATIVIDADE_INTERNO R ON R.ID_RAMO_ATIVIDADE_INTERNO = C.ID_RAMO_ATIVIDADE_INTERNO "
           u"WHERE C.ID_PESSOA = :PID_PESSOA"_s;
}

QString SqlContatos()
{
    return u"SELECT C.ID_CONTATO, C.DS_NOME FROM CONTATO C JOIN CLIENTE_CONTATO CC ON CC.ID_CONTATO = C.ID_CONTATO "
           u"WHERE CC.ID_PESSOA = :PID_PESSOA ORDER BY C.ID_CONTATO"_s;
}

QString SqlPedidos()
{
    // The history flag in the query itself: one pass instead of a query a row.
    return u"SELECT P.*, CP.DS_CONDICAO_PGTO, TC.DS_TIPOCOBRANCA, MN.NOME, "
           u"CAST(CASE WHEN EXISTS (SELECT 1 FROM PEDIDO_HISTORICO H WHERE H.ID_PEDIDO = P.ID_PEDIDO) "
           u"THEN 'S' ELSE 'N' END AS VARCHAR(2)) AS BO_POSSUI_HIST FROM PEDIDO P "
           u"LEFT JOIN CONDICAO_PAGAMENTO CP ON CP.CD_CONDICAO_PGTO = P.CD_CONDICAO_PGTO "
           u"AND CP.CD_EMPRESA = P.CD_EMPRESA "
           u"LEFT JOIN TIPO_COBRANCA TC ON TC.TIPOCOB = P.TIPOCOB AND TC.CD_EMPRESA = P.CD_EMPRESA "
           u"LEFT JOIN MODALIDADE_NEGOCIACAO MN ON MN.ID_MODALIDADE_NEGOCIACAO = P.ID_MODALIDADE_NEGOCIACAO "
           u"WHERE P.ID_PESSOA = :PID_PESSOA ORDER BY P.CARGA, P.NR_ROTEIRO_CARGA, P.ID_PEDIDO"_s;
}

QString SqlAssistencias()
{
    return u"SELECT * FROM ASSISTENCIA WHERE ID_PESSOA = :PID_PESSOA ORDER BY DT_ASSISTENCIA, ID_ASSISTENCIA"_s;
}

QString SqlDuplicatas()
{
    return u"SELECT * FROM CONTASRECEBER WHERE ID_PESSOA = :PID_PESSOA ORDER BY DT_VENCIMENTO, DUPLICATA"_s;
}

QString SqlTotalDuplicatas()
{
    // Due dates are compared as dates: a time of day does not move a bill.
    return u"SELECT COALESCE(SUM(CASE WHEN CAST(DT_VENCIMENTO AS DATE) < :HOJE THEN VL_DUPLICATA END), 0) "
           u"AS VENCIDAS, COALESCE(SUM(CASE WHEN CAST(DT_VENCIMENTO AS DATE) = :HOJE THEN VL_DUPLICATA END), 0) "
           u"AS VENCENDO, COALESCE(SUM(CASE WHEN CAST(DT_VENCIMENTO AS DATE) > :HOJE THEN VL_DUPLICATA END), 0) "
           u"AS A_VENCER FROM CONTASRECEBER WHERE ID_PESSOA = :PID_PESSOA"_s;
}

QString SqlCheques()
{
    return u"SELECT * FROM CHEQUEDEVOLVIDO WHERE ID_PESSOA = :PID_PESSOA ORDER BY DT_VENCIMENTO"_s;
}

QString SqlResumo()
{
    return u"SELECT * FROM CLIENTERESUMO WHERE ID_PESSOA = :PID_PESSOA"_s;
}

QString SemPedidos(const QString &razaoSocial)
{
    return u"Não existe pedidos para o cliente "_s + razaoSocial + u" nos últimos 6 meses."_s;
}

} // namespace PessoaHistoricoRegras
