/*
 * Writes the SQL and makes the small decisions of the instalment query as plain functions that
 * touch no database. CamposEditaveis drives the update statement, and the same list tells
 * TDuplicatasConsultaDados which fields to leave open. For a search, PodeSelecionar tells whether
 * the inputs of a mode suffice, and MontarPesquisa turns the mode into a list statement and a
 * total statement with the same condition. The parameter names written here are bound by name in
 * that class.
 */
#include "client/backoffice/DuplicatasConsultaRegras.h"

using namespace Qt::StringLiterals;

namespace DuplicatasConsultaRegras {

namespace {

// The instalment row with its collection type's description (COBRANCA).
QString SqlDuplicataPor(const QString &condicao)
{
    // The LEFT JOIN keeps an instalment whose collection type is not registered, with COBRANCA
    // null. The condition is appended right after AND, so it has to be complete in itself.
    return u"SELECT D.*, B.DESCRICAO AS COBRANCA FROM FTNFSAIDADUP D "
           u"LEFT JOIN TBTIPCOBR B ON B.CODEMP = D.CODEMP AND B.TIPOCOB = D.TIPOCOB "
           u"WHERE D.CODEMP = :PCODEMP AND D.CODFIL = :PCODFIL AND "_s
        + condicao;
}

} // namespace

QString SqlDuplicata()
{
    return SqlDuplicataPor(u"D.DUPLICATA = :PDUPLICATA"_s);
}

QString SqlDuplicataNossoNum()
{
    return SqlDuplicataPor(u"D.NOSSONUM = :PNOSSONUM"_s);
}

const QStringList &CamposEditaveis()
{
    // Adding a name here does two things at once: the field becomes writable on the screen and the
    // column enters the UPDATE. Each name must therefore be a real column of FTNFSAIDADUP.
    static const QStringList campos{
        u"NOSSONUM"_s,     u"BONIFICACAO"_s, u"JUROS_DIA"_s,  u"DIAS_PROTESTO"_s, u"DESC_CONC"_s, u"DT_LIM_DESC"_s,
        u"DATA_REMESSA"_s, u"BANCO_COBR"_s,  u"AGENC_COBR"_s, u"DAGEN_COBR"_s,    u"DTBAIXA"_s,   u"BANCO_BAIXA"_s,
        u"AGENC_BAIXA"_s,  u"ABATIMENTO"_s,  u"JUROS"_s,      u"DESCONTOS"_s,     u"NF_DEVOL"_s,  u"DT_DEVOL"_s,
        u"CARTORIO"_s,     u"DT_CARTORIO"_s, u"PROTESTADO"_s, u"DT_PROTESTO"_s,
    };
    return campos;
}

QString SqlAlteraDuplicata()
{
    QStringList atribuicoes;
    // Each column is set from a parameter of its own name, such as "JUROS = :JUROS", and the
    // pieces are joined with commas.
    for (const QString &campo : CamposEditaveis())
        atribuicoes << campo + u" = :"_s + campo;
    return u"UPDATE FTNFSAIDADUP SET "_s + atribuicoes.join(u", "_s)
        + u" WHERE CODEMP = :OLD_CODEMP AND CODFIL = :OLD_CODFIL AND DUPLICATA = :OLD_DUPLICATA "
          u"AND NOTAFISC = :OLD_NOTAFISC"_s;
}

QString SqlTodasDuplicatas()
{
    // Unlike SqlDuplicataPor, this uses a plain JOIN, so an instalment without a registered
    // collection type is left out, both from the list and from the sum AbrirTodas makes of it.
    return u"SELECT D.DUPLICATA, B.DESCRICAO, D.DTVENC, D.DTBAIXA, D.TPBAIXA, D.VALOR, D.DATA_REMESSA "
           u"FROM FTNFSAIDADUP D JOIN TBTIPCOBR B ON B.CODEMP = D.CODEMP AND B.TIPOCOB = D.TIPOCOB "
           u"WHERE D.CODEMP = :CODEMP AND D.CODFIL = :CODFIL AND D.NOTAFISC = :NOTAFISC ORDER BY D.DUPLICATA"_s;
}

QString SqlParciais()
{
    return u"SELECT COUNT(*) AS QUANT FROM FTNFSAIDADUP "
           u"WHERE CODEMP = :CODEMP AND CODFIL = :CODFIL AND DUPLICATA LIKE :PPADRAO"_s;
}

QString PadraoParciais(const QString &duplicata)
{
    QString padrao;
    // Digits and dashes are kept wherever they stand and the rest is dropped: "12345-1B" gives
    // "12345-1%". No "%" or "_" from the number can thus act as a wildcard. A number with neither
    // digits nor dashes leaves "%" alone, which matches every number in the branch.
    for (const QChar c : duplicata)
        if (c.isDigit() || c == u'-')
            padrao += c;
    return padrao + u'%';
}

double SubTotal(double valor, double abatimento)
{
    return valor - abatimento;
}

// With an amount of 100, a rebate of 10, a discount of 5 and interest of 2, a paid instalment
// gives 100 - 10 - 5 + 2 = 87; an unpaid one gives 0 whatever the other values are.
double ValorPago(bool baixada, double valor, double abatimento, double descontos, double juros)
{
    return baixada ? SubTotal(valor, abatimento) - descontos + juros : 0.0;
}

const QStringList &NomesModos()
{
    // The names stand in the order of Modo, so a position in the list equals the value of the
    // mode: "NOSSO NÚMERO" is at 2, as is Modo::NossoNumero. A new mode has to go in at the same
    // place in both.
    static const QStringList nomes{ u"CLIENTE"_s,    u"DUPLICATA"_s, u"NOSSO NÚMERO"_s, u"NOTA FISCAL"_s,
                                    u"VENCIMENTO"_s, u"VALOR"_s,     u"VENCIDOS"_s,     u"A VENCER"_s };
    return nomes;
}

bool PodeSelecionar(Modo modo, const Entradas &e)
{
    // There is no default branch, so a compiler can warn when a mode is added and not handled; the
    // false at the end answers for a value outside the enum.
    switch (modo) {
    case Modo::Cliente:
        return !e.cliente.isEmpty() && e.cliente != u"0";
    case Modo::Duplicata:
        return !e.duplicata.isEmpty();
    case Modo::NossoNumero:
        return !e.nossoNum1.isEmpty() && !e.nossoNum2.isEmpty();
    case Modo::NotaFiscal:
        return !e.notaFisc.isEmpty() && e.notaFisc != u"0";
    case Modo::Vencimento:
        return e.vencimento1.isValid() && e.vencimento2.isValid();
    case Modo::Valor:
        // Both amounts start at 0, so two zeros mean nothing was typed. 0 to 50 is accepted, 50 to
        // 0 is refused because the range would be reversed.
        return (e.valor1 != 0 || e.valor2 != 0) && e.valor2 >= e.valor1;
    case Modo::Vencidos:
    case Modo::AVencer:
        return true;
    }
    return false;
}

Pesquisa MontarPesquisa(Modo modo)
{
    // Conditions on the invoice (and the total over invoices and
    // instalments) or on the instalment (the total over instalments alone).
    struct CondicaoModo
    {
        Modo modo;
        QStringView condicao;
        QStringView ordem;
        // True when the condition names NF, in which case the total has to join the invoices too.
        bool pelaNota;
    };
    // Due dates are cast to DATE so that a time of day cannot push the last day out of the period.
    // An instalment due today falls under AVencer, not Vencidos, and both list only those without
    // a payoff date.
    static constexpr CondicaoModo condicoes[] = {
        { Modo::Cliente, u"NF.CODCLI = :PCODCLI", u"DUP.DTVENC DESC", true },
        { Modo::Duplicata, u"DUP.DUPLICATA = :PDUPLICATA", u"DUP.DUPLICATA", false },
        { Modo::NossoNumero, u"DUP.NOSSONUM BETWEEN :PNOSSONUM1 AND :PNOSSONUM2", u"DUP.NOSSONUM", false },
        { Modo::NotaFiscal, u"NF.NR_NOTAFISCAL = :PNOTAFISC", {}, true },
        { Modo::Vencimento, u"CAST(DUP.DTVENC AS DATE) BETWEEN :PPERIODO1 AND :PPERIODO2", u"DUP.DTVENC", false },
        { Modo::Valor, u"DUP.VALOR BETWEEN :PVALOR1 AND :PVALOR2", u"DUP.VALOR", false },
        { Modo::Vencidos, u"CAST(DUP.DTVENC AS DATE) < :PDATAHOJE AND DUP.DTBAIXA IS NULL", u"DUP.DTVENC", false },
        { Modo::AVencer, u"CAST(DUP.DTVENC AS DATE) >= :PDATAHOJE AND DUP.DTBAIXA IS NULL", u"DUP.DTVENC", false },
    };
    QString condicao;
    QString ordem;
    bool pelaNota = false;
    // Each mode needs its row in the table: without one the condition stays empty and the
    // statement would end in a bare AND.
    for (const CondicaoModo &c : condicoes) {
        if (c.modo == modo) {
            condicao = c.condicao.toString();
            ordem = c.ordem.toString();
            pelaNota = c.pelaNota;
        }
    }
    // The branch is tested on the same table as the mode's condition. The total of an instalment
    // mode reads DUP alone, where the alias NF does not exist.
    const QString filial = pelaNota ? u"NF.CODEMP = :PCODEMP AND NF.CODFIL = :PCODFIL"_s
                                    : u"DUP.CODEMP = :PCODEMP AND DUP.CODFIL = :PCODFIL"_s;
    const QString juncao = u"FROM FTNFSAIDA NF JOIN FTNFSAIDADUP DUP ON DUP.CODEMP = NF.CODEMP "
                           u"AND DUP.CODFIL = NF.CODFIL AND DUP.NOTAFISC = NF.NOTAFISC "_s;
    Pesquisa pesquisa;
    // The NotaFiscal mode has no order of its own, so its ORDER BY is left out whole.
    pesquisa.sql = u"SELECT DUP.CODEMP, DUP.CODFIL, DUP.NOTAFISC, DUP.DUPLICATA, DUP.TIPOCOB, DUP.NOSSONUM, "
                   u"DUP.VALOR, DUP.DTVENC, DUP.DATA_REMESSA, DUP.DTBAIXA, DUP.TPBAIXA, NF.CODCLI, "
                   u"NF.NR_NOTAFISCAL, NF.CD_MODDOC_GOV, NF.SERIE "_s
        + juncao + u"WHERE "_s + filial + u" AND "_s + condicao
        + (ordem.isEmpty() ? QString() : u" ORDER BY "_s + ordem);
    pesquisa.sqlTotal = pelaNota
        ? u"SELECT SUM(DUP.VALOR) AS TOTAL "_s + juncao + u"WHERE "_s + filial + u" AND "_s + condicao
        : u"SELECT SUM(DUP.VALOR) AS TOTAL FROM FTNFSAIDADUP DUP WHERE "_s + filial + u" AND "_s + condicao;
    return pesquisa;
}

} // namespace DuplicatasConsultaRegras
