/*
 * Supplies the SQL texts and the small pure rules behind the after-sales request forms. Nothing
 * here touches a database or keeps state: the callers bind the named parameters and run the
 * queries themselves. The checks return the message to show, and they stop at the first problem
 * found, so the order of the tests decides which message the user sees.
 */
#include "client/sales/AssistenciaRegras.h"

using namespace Qt::StringLiterals;

namespace AssistenciaRegras {

// The period's end is exclusive (the day after its last date): a request
// stamped during the last day is in it.
QString SqlAssistencias()
{
    // The left join keeps a request whose customer row is missing; its RAZSOC is then null.
    return u"SELECT A.ID_ASSISTENCIA, A.CODCLI, A.DT_ASSISTENCIA, A.CODREG, A.SITUACAO, A.PEDIDO, A.TRANSMITIDO, "
           "A.CODEMP, A.CODFIL, A.COPIAR, A.ID_COMP, A.NOME_CONTATO, C.RAZSOC FROM TBASSISTENCIAS A "
           "LEFT JOIN TBCLIENTES C ON C.CODEMP = A.CODEMP AND C.CODCLI = A.CODCLI "
           "WHERE A.CODEMP = :PCODEMP AND A.CODFIL = :PCODFIL AND A.CODREG = :PCODREG "
           "AND A.DT_ASSISTENCIA >= :PPERIODO1 AND A.DT_ASSISTENCIA < :PPERIODO2 "
           "ORDER BY A.CODEMP, A.CODCLI, A.DT_ASSISTENCIA"_s;
}

QString SqlAssistenciasProdutos()
{
    // Products and colours are each joined twice, once for the parent (PP, KP) and once for the
    // component (P, K). The left joins keep an item in the list even when one of those rows is
    // gone.
    return u"SELECT I.ID_ASSISTENCIA_PRODUTO, I.ID_ASSISTENCIA, I.CODEMP, I.CODPRO, I.CD_DERIVACAO, I.CODPRO_PAI, "
           "I.CD_DERIVACAO_PAI, I.QUANTIDADE, I.MOTIVO, I.TRANSMITIDO, I.ID_COMP, I.CODREG, "
           "PP.CODREF AS CODREF_PAI, PP.DESCRICAO AS DESCRICAO_PAI, P.CODREF, P.DESCRICAO, KP.SIGLA AS SIGLA_PAI, "
           "K.SIGLA FROM TBASSISTENCIASPRODUTOS I "
           "LEFT JOIN TBPRODUTOS PP ON PP.CODEMP = I.CODEMP AND PP.CODPRO = I.CODPRO_PAI "
           "LEFT JOIN TBPRODUTOS P ON P.CODEMP = I.CODEMP AND P.CODPRO = I.CODPRO "
           "LEFT JOIN TBCORES KP ON KP.CODEMP = I.CODEMP AND KP.COR = I.CD_DERIVACAO_PAI "
           "LEFT JOIN TBCORES K ON K.CODEMP = I.CODEMP AND K.COR = I.CD_DERIVACAO "
           "WHERE I.ID_ASSISTENCIA = :PID_ASSISTENCIA ORDER BY I.ID_ASSISTENCIA_PRODUTO"_s;
}

QString SqlClientes()
{
    return u"SELECT C.CODEMP, C.CODCLI, C.RAZSOC, CI.CIDADE, CI.ESTADO, PA.NOME_PAIS FROM TBCLIENTES C "
           "LEFT JOIN TBCIDADES CI ON CI.CODCID = C.CODCID "
           "LEFT JOIN TBESTADOS E ON E.PAIS = CI.PAIS AND E.ESTADO = CI.ESTADO "
           "LEFT JOIN TBPAISES PA ON PA.PAIS = CI.PAIS "
           "WHERE C.CODEMP = :PCODEMP AND C.CODCLI = :PCODCLI"_s;
}

QString SqlClientesCont()
{
    return u"SELECT NOME FROM TBCLIENTESCONT WHERE CODEMP = :PCODEMP AND CODCLI = :PCODCLI ORDER BY SEQUENCIA"_s;
}

QString SqlProdutos()
{
    // Should several products share a reference, the one with the lowest CODPRO is taken, so
    // repeated searches agree.
    return u"SELECT FIRST 1 CODREF, DESCRICAO, CODPRO FROM TBPRODUTOS WHERE CODEMP = :PCODEMP AND CODREF = :PCODREF "
           "ORDER BY CODPRO"_s;
}

QString SqlDerivacoesPai()
{
    return u"SELECT K.SIGLA, K.COR FROM TBPRODUTOS P "
           "JOIN TBPRODUTOSCOR PC ON PC.CODEMP = P.CODEMP AND PC.CODPRO = P.CODPRO "
           "JOIN TBCORES K ON K.CODEMP = PC.CODEMP AND K.COR = PC.COR "
           "WHERE P.CODEMP = :PCODEMP AND P.CODREF = :PCODREF ORDER BY K.SIGLA, K.COR"_s;
}

QString SqlMapeamento()
{
    // The mapping sits in an IN subquery and not in a join, so a picture with five mapped figures
    // still comes back once, not five times.
    return u"SELECT A.ID_ANEXO, A.ID_IMAGEM_MAPEAMENTO, A.CONTEUDO FROM TBANEXOS A "
           "WHERE A.ID_IMAGEM_MAPEAMENTO IN (SELECT F.ID_IMAGEM_MAPEAMENTO FROM TBFIGURAS F "
           "JOIN TBMAPEAMENTOFIGURA MF ON MF.ID_FIGURA = F.ID_FIGURA "
           "JOIN TBPRODUTOSASSISTENCIAMAPEAMENT M ON M.ID_PROD_ASSIST_MAPEAMENTO = MF.ID_PROD_ASSIST_MAPEAMENTO "
           "JOIN TBPRODUTOS P ON P.CODEMP = M.CODEMP AND P.CODPRO = M.CODPRO "
           "WHERE M.CODEMP = :PCODEMP AND P.CODREF = :PCODREF AND M.CD_DERIVACAO = :PCD_DERIVACAO) "
           "ORDER BY A.ID_ANEXO"_s;
}

QString SqlFiguras()
{
    return u"SELECT ID_FIGURA, ID_IMAGEM_MAPEAMENTO, TP_FIGURA, TITULO, GRUPO, HABILITADO, VISIVEL, "
           "CORPREENCHIMENTO, CORBORDAPREENCHIMENTO, CORDESABILITADO, CORBORDADESABILITADO, CORSELECIONADO, "
           "CORBORDASELECIONADO, OPACIDADEPREENCHIMENTO, OPACIDADEDESABILITADO, OPACIDADESELECIONADO, "
           "LARGURABORDAPREENCHIMENTO, LARGURABORDADESABILITADO, LARGURABORDASELECIONADO FROM TBFIGURAS "
           "WHERE ID_IMAGEM_MAPEAMENTO = :PID_IMAGEM_MAPEAMENTO ORDER BY ID_FIGURA"_s;
}

QString SqlFigurasCoordenadas()
{
    // The order by ID gives the points a fixed sequence; for a polygon that sequence decides the
    // outline.
    return u"SELECT ID_COORDENADA, X, Y, ID_FIGURA FROM TBFIGURASCOORDENADAS WHERE ID_FIGURA = :PID_FIGURA "
           "ORDER BY ID_COORDENADA"_s;
}

QString SqlMapeamentoFigura()
{
    // The inner join to M limits the result to the parent product and colour. P is the component,
    // left-joined so that a mapping without a product row is still found.
    return u"SELECT MF.ID_MAPEAMENTO_FIGURA, MF.ID_PROD_ASSIST_MAPEAMENTO, MF.CODEMP, MF.CODPRO_COMP, "
           "MF.CD_DERIVACAO_COMP, MF.ID_FIGURA, P.CODREF, P.DESCRICAO FROM TBMAPEAMENTOFIGURA MF "
           "JOIN TBPRODUTOSASSISTENCIAMAPEAMENT M ON M.ID_PROD_ASSIST_MAPEAMENTO = MF.ID_PROD_ASSIST_MAPEAMENTO "
           "LEFT JOIN TBPRODUTOS P ON P.CODEMP = MF.CODEMP AND P.CODPRO = MF.CODPRO_COMP "
           "WHERE M.CODEMP = :PCODEMP AND M.CODPRO = :PCODPRO AND M.CD_DERIVACAO = :PCD_DERIVACAO "
           "AND MF.ID_FIGURA = :PID_FIGURA"_s;
}

QString ProdutoPai(const QVariant &codRefPai, const QString &descricaoPai, const QString &siglaPai)
{
    // With 1234, "MESA" and "AZ" the result is "1234 ", "MESA" with 46 blanks, then "AZ". A null
    // reference leaves just the leading blank. A description over 50 characters is not cut and
    // pushes the SIGLA to the right.
    const QString referencia = codRefPai.isNull() ? QString() : QString::number(codRefPai.toLongLong());
    return referencia + u' ' + descricaoPai.leftJustified(50) + siglaPai;
}

QStringList Motivos()
{
    return { u"DIVIDA"_s, u"REPOR"_s, u"RETIRAR"_s, u"TROCAR"_s, u"BRINDE"_s };
}

std::pair<QDate, QDate> PeriodoDoMes(QDate data)
{
    const QDate inicio(data.year(), data.month(), 1);
    // Going through the next month copes with any month length: 10 February of a leap year gives 1
    // and 29 February. The second date is the last day itself, whereas SqlAssistencias expects the
    // day after it as :PPERIODO2.
    return { inicio, inicio.addMonths(1).addDays(-1) };
}

QString VerificaComponente(const QString &motivo, double quantidade)
{
    // A reason made of blanks counts as missing.
    if (motivo.trimmed().isEmpty())
        return u"Informe o Motivo da Assistência"_s;
    // Written as a negation so that NaN is refused along with zero and negative quantities.
    if (!(quantidade > 0))
        return u"Informe a Quantidade dos Componentes"_s;
    return {};
}

QString VerificaSolicitacao(const TSolicitacao &solicitacao)
{
    // Catches a missing or blank code first, so that the "não Cadastrado" message is kept for a
    // code that was really given.
    if (solicitacao.codCli.isNull() || solicitacao.codCli.toString().trimmed().isEmpty())
        return u"Cliente deve ser preenchido !"_s;
    if (!solicitacao.clienteCadastrado)
        return u"Cliente não Cadastrado !"_s;
    // A value that is present but cannot be read as a date and time is refused like a null one.
    if (solicitacao.dtAssistencia.isNull() || !solicitacao.dtAssistencia.toDateTime().isValid())
        return u"Data Assistência deve ser preenchida !"_s;
    return {};
}

} // namespace AssistenciaRegras
