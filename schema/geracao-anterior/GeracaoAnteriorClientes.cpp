// The customers in the older layout (CODCLI is the synchronised ID_PESSOA),
// their contacts, credit checks and notes. The first customer carries an
// alert in rich text and is blocked by a note and a credit check; the second
// waits for a credit check; the fourth had a blocking note, solved.
#include "schema/geracao-anterior/GeracaoAnteriorAreas.h"

#include "platform/Exception.h"
#include "qn/utils/InscricaoEstadual.h"

using namespace Qt::StringLiterals;
using namespace GeracaoAnterior;

namespace {

// The alert as the company's program stores it: RTF with bold and italic.
const char *const AlertaRtf
    = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red192\\green0\\blue0;}\r\n"
      "\\f0\\fs20 Cliente com \\b pagamentos em atraso\\b0 : consultar o \\i financeiro\\i0  antes de fechar "
      "o pedido.\\par\r\n\\cf1\\b Cr\\'e9dito\\b0\\cf0  revisto pela matriz; \\i n\\'e3o\\i0  aceitar "
      "cheques.\\par\r\n}";

// Credit checks: pending for the first two customers and the inactive
// ones; of every third customer an earlier one, clear and released.
QList<QVariantList> consultasCredito(const TGeracaoAnterior &geracao, const TFonteAnterior::Cliente &c, int i)
{
    // The index i is the customer's position in the source list, not its code, and it alone picks
    // most of the cases below. The tests are separate ifs, so one customer can collect several
    // rows: the one at index 0 gets the pending check of 15 days ago and also the clear one of 180
    // days ago.
    const int empresa = geracao.fonte.empresa;
    QList<QVariantList> linhas;
    if (i == 0)
        linhas.append({ empresa, c.codigo, geracao.dia(-15), u"SERASA"_s, u"N"_s, u"N"_s, QVariant(), u"DEMO"_s,
                        u"Protesto em cartório e dois cheques devolvidos."_s });
    // The test i > 1 keeps an inactive first customer from getting a second pending check. The
    // date moves back with the index, so the customer at index 1 has a check from 7 days ago and
    // an inactive one at index 4 from 10 days ago.
    if (i == 1 || (i > 1 && c.inativo))
        linhas.append({ empresa, c.codigo, geracao.dia(-6 - i), u"SCI"_s, u"N"_s, u"N"_s, QVariant(), u"DEMO"_s,
                        u"Duplicatas em atraso; aguarda a análise do financeiro."_s });
    // The release is dated one day after the check: at index 3 the check is 183 days old and the
    // release 182.
    if (i % 3 == 0)
        linhas.append({ empresa, c.codigo, geracao.dia(-180 - i), u"SERASA"_s, u"S"_s, u"S"_s, geracao.dia(-179 - i),
                        u"DEMO"_s, u"Nada consta."_s });
    // The list is empty for an active customer at index 4, for example, and the caller then adds
    // nothing.
    return linhas;
}

// Notes: the first customer is blocked by one and has another about
// deliveries; the fourth's blocking note was solved; every seventh customer
// has a delivery note.
QList<QVariantList> observacoesDe(const TGeracaoAnterior &geracao, const TFonteAnterior::Cliente &c, int i)
{
    QList<QVariantList> linhas;
    // Builds a row without a solution: the last four values stay null, and a solved note has them
    // filled in afterwards. The lambda appends to linhas by reference, so the newest note is the
    // last element of that list.
    const auto nota = [&](int sequencia, const QString &texto, int dias, QTime hora, bool bloqueia) {
        linhas.append({ geracao.fonte.empresa, c.codigo, sequencia, texto, geracao.dia(dias), hora,
                        bloqueia ? u"S"_s : u"N"_s, u"DEMO"_s, QVariant(), QVariant(), QVariant(), QVariant() });
    };
    // The branches exclude one another, so the sequence numbers written by hand start at 1 for
    // each customer and do not collide within it.
    if (i == 0) {
        nota(1, u"Entregar somente no período da manhã."_s, -200, QTime(9, 30), false);
        nota(2, u"Títulos em cartório: vender somente à vista até a regularização."_s, -20, QTime(14, 10), true);
    } else if (i == 3) {
        nota(1, u"Cheque devolvido por falta de fundos."_s, -90, QTime(10, 45), true);
        // The positions 8 to 11 follow the column list given for TBCLIENTESOBS: TEXTOSOL, DATASOL,
        // HORASOL and USUARIO_1. A column added before them there shifts these numbers. The
        // reference into linhas holds only while nothing more is appended. The blocking flag at
        // position 6 stays "S"; the solution is what tells this note from one still in force.
        QVariantList &solucao = linhas.last();
        solucao[8] = u"Cheque pago em dinheiro no escritório."_s;
        solucao[9] = geracao.dia(-84);
        solucao[10] = QTime(16, 20);
        solucao[11] = u"FINANCEIRO"_s;
    } else if (i % 7 == 6) {
        nota(1, u"Entregar somente no período da manhã."_s, -60, QTime(9, 30), false);
    }
    return linhas;
}

// A state registration the state's check digits accept, made from the
// customer's code; "ISENTO" in a state the demo does not know.
QString inscricaoDe(const TFonteAnterior &fonte, const TFonteAnterior::Cliente &c)
{
    const QString estado = fonte.estadoDe(c.cidade);
    const TFormatoInscricao formato = FormatoInscricaoDe(estado);
    // Zero digits is how the format reports a state without a known rule, and there is then
    // nothing to search for.
    if (formato.digitos == 0)
        return u"ISENTO"_s;
    // The cast comes first so that the whole product is computed in 64 bits: code 3 already gives
    // 2488046853, more than a 32-bit int holds. The start depends on nothing but the code, so a
    // customer gets the same number on each run.
    const qint64 primeiro = qint64(c.codigo) * 7919 * 104729;
    for (qint64 base = primeiro; base < primeiro + 10000; ++base) {
        // Short numbers are padded with zeros on the left and long ones keep their last digits.
        // With nine digits, code 1 starts at 829348951, and code 2, whose product is 1658697902,
        // starts at 658697902.
        const QString inscricao = QString::number(base).rightJustified(formato.digitos, u'0').right(formato.digitos);
        // The try sits inside the loop so that an exception costs one candidate and not the whole
        // search.
        try {
            if (InscricaoEstadual::ValidarInscricaoEstadual(inscricao, estado))
                return inscricao;
        } catch (const Exception &) {
            // a number this state's rule cannot read: try the next
        }
    }
    // Reached when none of the 10000 candidates was accepted; the customer is then written like
    // one of an unknown state.
    return u"ISENTO"_s;
}

} // namespace

// Builds the rows of four tables in one pass over the customers and hands them over at the end.
// Values and column names are matched by position alone, so a column must be added, removed or
// moved in both lists together. The source needs at least one billing type, since the index is
// taken modulo their number.
void GerarClientes(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    QList<QVariantList> clientes, contatos, observacoes, creditos;
    for (qsizetype i = 0; i < fonte.clientes.size(); ++i) {
        const TFonteAnterior::Cliente &c = fonte.clientes.at(i);
        // The billing types rotate over the customers: with three types, the customer at index 4
        // gets the one at index 1. The invoices and their instalments repeat this formula, so a
        // change here must be made there as well.
        const TFonteAnterior::Cobranca &cobranca = fonte.cobrancas.at(i % fonte.cobrancas.size());
        clientes.append({ fonte.empresa,
                          c.codigo,
                          u"JURIDICA"_s,
                          c.razao.left(40),
                          c.fantasia.left(40),
                          c.logradouro.left(40),
                          c.numero.left(10),
                          c.bairro.left(20),
                          c.cep.left(8),
                          c.cnpj.left(14),
                          inscricaoDe(fonte, c),
                          c.fone.left(11),
                          c.foneContato.left(11),
                          c.email.left(100),
                          c.cadastro.isValid() ? c.cadastro : geracao.dia(-400),
                          c.logradouro.left(40),
                          c.cep.left(8),
                          c.bairro.left(20),
                          c.cidade.left(7),
                          c.cidade.left(7),
                          c.inativo ? u"I"_s : u"A"_s,
                          fonte.regiaoDe(c),
                          1,
                          cobranca.tipo,
                          fonte.transacaoDe(c),
                          i == 0 ? QVariant(QString::fromLatin1(AlertaRtf)) : QVariant(),
                          u"N"_s,
                          u"N"_s,
                          u"S"_s,
                          centesimos(120000000 + i * 3500000),
                          int(8 + i * 3),
                          c.fone.left(11),
                          c.email.isEmpty() ? QVariant() : QVariant(u"www."_s + c.email.section(u'@', 1).left(96)),
                          geracao.dia(-3650 - 400 * int(i)),
                          centesimos(25000000 + i * 1500000),
                          centesimos(18000 + i * 2500),
                          centesimos(30000 + i * 4000) });
        if (!c.contato.isEmpty())
            contatos.append({ fonte.empresa, c.codigo, 1, c.contato.left(30), u"COMPRAS"_s, u"COMPRADOR"_s,
                              c.foneContato.left(11), u"S"_s, u"N"_s, c.emailContato.left(35) });
        // This contact keeps sequence 2 even when the customer has no named buyer, so the sequence
        // may begin at 2. It uses the customer's own phone and has no e-mail.
        contatos.append({ fonte.empresa, c.codigo, 2, u"FINANCEIRO"_s, u"FINANCEIRO"_s, u"GERENTE"_s, c.fone.left(11),
                          u"S"_s, u"N"_s, QVariant() });
        creditos += consultasCredito(geracao, c, int(i));
        observacoes += observacoesDe(geracao, c, int(i));
    }
    geracao.adicionar(u"TBCLIENTES"_s,
                      { u"CODEMP"_s,
                        u"CODCLI"_s,
                        u"TIPOCLI"_s,
                        u"RAZSOC"_s,
                        u"FANTASIA"_s,
                        u"ENDERECO"_s,
                        u"NR_ENDERECO"_s,
                        u"BAIRRO"_s,
                        u"CEP"_s,
                        u"CGC"_s,
                        u"INSCEST"_s,
                        u"FONE1"_s,
                        u"FONE2"_s,
                        u"EMAIL"_s,
                        u"DATACAD"_s,
                        u"ENDER_ENT"_s,
                        u"CEP_ENT"_s,
                        u"BAIRRO_ENT"_s,
                        u"CODCID"_s,
                        u"CODCID_1"_s,
                        u"SITUACAO"_s,
                        u"CODREG"_s,
                        u"CODATV"_s,
                        u"TIPOCOB"_s,
                        u"CODTNS"_s,
                        u"ALERTA_PLUVAN"_s,
                        u"ALTERADO"_s,
                        u"ENDCORRESP"_s,
                        u"ENVIADO"_s,
                        u"VL_RECEITA_ANUAL"_s,
                        u"NR_FUNCIONARIOS"_s,
                        u"FAX"_s,
                        u"HOMEPAGE"_s,
                        u"DATAFUND"_s,
                        u"VL_CAPITAL"_s,
                        u"AREA_FISICA_COMERCIAL"_s,
                        u"AREA_FISICA_ESTOQUE"_s },
                      clientes);
    geracao.adicionar(u"TBCLIENTESCONT"_s,
                      { u"CODEMP"_s, u"CODCLI"_s, u"SEQUENCIA"_s, u"NOME"_s, u"SETOR"_s, u"CARGO"_s, u"FONE1"_s,
                        u"INCLUIDO_ALTERADO"_s, u"ENVIADO"_s, u"EMAIL"_s },
                      contatos);
    geracao.adicionar(u"TBCLIENTESOBS"_s,
                      { u"CODEMP"_s, u"CODCLI"_s, u"SEQUENCIA"_s, u"TEXTOOBS"_s, u"DATAOBS"_s, u"HORAOBS"_s,
                        u"BLOQCLI"_s, u"USUARIO"_s, u"TEXTOSOL"_s, u"DATASOL"_s, u"HORASOL"_s, u"USUARIO_1"_s },
                      observacoes);
    // In a pending check CREDITO_OK and LIBERADO are both "N" and DATALIB is null; a released one
    // has "S" in both and a date.
    geracao.adicionar(u"TBCLIENTESCRED"_s,
                      { u"CODEMP"_s, u"CODCLI"_s, u"DATACONS"_s, u"ORGAO"_s, u"CREDITO_OK"_s, u"LIBERADO"_s,
                        u"DATALIB"_s, u"USUARIO"_s, u"OBSERV"_s },
                      creditos);
}
