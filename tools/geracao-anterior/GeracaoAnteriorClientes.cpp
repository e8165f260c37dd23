// The customers in the older layout (CODCLI is the synchronised ID_PESSOA),
// their contacts, purchase summaries, credit checks and notes. The first
// customer carries an alert in rich text.
#include "tools/geracao-anterior/GeracaoAnteriorAreas.h"

using namespace Qt::StringLiterals;
using namespace GeracaoAnterior;

namespace {

// The alert as the company's program stores it: RTF with bold and italic.
const char *const AlertaRtf
    = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red192\\green0\\blue0;}\r\n"
      "\\f0\\fs20 Cliente com \\b pagamentos em atraso\\b0 : consultar o \\i financeiro\\i0  antes de fechar "
      "o pedido.\\par\r\n\\cf1\\b Cr\\'e9dito\\b0\\cf0  revisto pela matriz; \\i n\\'e3o\\i0  aceitar "
      "cheques.\\par\r\n}";

} // namespace

void GerarClientes(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    QList<QVariantList> clientes, contatos, resumos, observacoes, creditos;
    for (qsizetype i = 0; i < fonte.clientes.size(); ++i) {
        const TFonteAnterior::Cliente &c = fonte.clientes.at(i);
        // Payment kinds are dealt out in turn: with three of them, customer index 4 gets index 1.
        // The list must not be empty once there is a customer, because its size is the divisor.
        const TFonteAnterior::Cobranca &cobranca = fonte.cobrancas.at(i % fonte.cobrancas.size());
        // The left() calls cut text to a fixed length and leave shorter text as it is. Street,
        // postcode and district are written twice, for the main and the _ENT columns, and the city
        // fills both CODCID and CODCID_1. Only index 0 carries the alert; the other rows hold a
        // null there.
        clientes.append({ fonte.empresa,
                          c.codigo,
                          u"LOJISTA"_s,
                          c.razao.left(40),
                          c.fantasia.left(40),
                          c.logradouro.left(40),
                          c.numero.left(10),
                          c.bairro.left(20),
                          c.cep.left(8),
                          c.cnpj.left(14),
                          u"ISENTO"_s,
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
                          int(8 + i * 3) });
        // SEQUENCIA 1 is kept for the named buyer, so a customer without a contact name has only
        // the row with SEQUENCIA 2.
        if (!c.contato.isEmpty())
            contatos.append({ fonte.empresa, c.codigo, 1, c.contato.left(30), u"COMPRAS"_s, u"COMPRADOR"_s,
                              c.foneContato.left(11), u"S"_s, u"N"_s, c.emailContato.left(35) });
        contatos.append({ fonte.empresa, c.codigo, 2, u"FINANCEIRO"_s, u"FINANCEIRO"_s, u"GERENTE"_s, c.fone.left(11),
                          u"S"_s, u"N"_s, QVariant() });
        // Two invoices behind each summary: the last one a month ago.
        resumos.append({ fonte.empresa, c.codigo, 2 + int(i % 4), centesimos(850000 + i * 123400), 5000 + int(i),
                         geracao.dia(-30 - int(i)), centesimos(250000 + i * 1000), 4000 + int(i),
                         geracao.dia(-120 - int(i)), centesimos(180000 + i * 1000) });
        // Indexes 0, 3, 6 and so on get a note, and only the one at index 0 has S in BLOQCLI.
        if (i % 3 == 0)
            observacoes.append({ fonte.empresa, c.codigo, 1, u"Entregar somente no período da manhã."_s,
                                 geracao.dia(-60), QTime(9, 30), i == 0 ? u"S"_s : u"N"_s, u"DEMO"_s });
        // One check per customer, dated one day further back for each index. An inactive customer
        // gets N in both flags and the restriction text, so the three values agree.
        creditos.append({ fonte.empresa, c.codigo, geracao.dia(-15 - int(i)), u"SERASA"_s, c.inativo ? u"N"_s : u"S"_s,
                          c.inativo ? u"N"_s : u"S"_s, u"DEMO"_s,
                          c.inativo ? u"Restrição encontrada."_s : u"Nada consta."_s });
    }
    // The 31 names here must stay in the order of the 31 values appended in the loop.
    geracao.adicionar(u"TBCLIENTES"_s,
                      { u"CODEMP"_s,         u"CODCLI"_s,      u"TIPOCLI"_s,    u"RAZSOC"_s,  u"FANTASIA"_s,
                        u"ENDERECO"_s,       u"NR_ENDERECO"_s, u"BAIRRO"_s,     u"CEP"_s,     u"CGC"_s,
                        u"INSCEST"_s,        u"FONE1"_s,       u"FONE2"_s,      u"EMAIL"_s,   u"DATACAD"_s,
                        u"ENDER_ENT"_s,      u"CEP_ENT"_s,     u"BAIRRO_ENT"_s, u"CODCID"_s,  u"CODCID_1"_s,
                        u"SITUACAO"_s,       u"CODREG"_s,      u"CODATV"_s,     u"TIPOCOB"_s, u"CODTNS"_s,
                        u"ALERTA_PLUVAN"_s,  u"ALTERADO"_s,    u"ENDCORRESP"_s, u"ENVIADO"_s, u"VL_RECEITA_ANUAL"_s,
                        u"NR_FUNCIONARIOS"_s },
                      clientes);
    geracao.adicionar(u"TBCLIENTESCONT"_s,
                      { u"CODEMP"_s, u"CODCLI"_s, u"SEQUENCIA"_s, u"NOME"_s, u"SETOR"_s, u"CARGO"_s, u"FONE1"_s,
                        u"INCLUIDO_ALTERADO"_s, u"ENVIADO"_s, u"EMAIL"_s },
                      contatos);
    // For index 5 the row holds 3 purchases, invoice 5005 dated 35 days back and invoice 4005
    // dated 125 days back. NUMCOMPRAS cycles from 2 to 5.
    geracao.adicionar(u"TBCLIENTESRES"_s,
                      { u"CODEMP"_s, u"CODCLI"_s, u"NUMCOMPRAS"_s, u"VALORCOMPRAS"_s, u"NF1"_s, u"DATA1"_s, u"VALOR1"_s,
                        u"NF2"_s, u"DATA2"_s, u"VALOR2"_s },
                      resumos);
    geracao.adicionar(u"TBCLIENTESOBS"_s,
                      { u"CODEMP"_s, u"CODCLI"_s, u"SEQUENCIA"_s, u"TEXTOOBS"_s, u"DATAOBS"_s, u"HORAOBS"_s,
                        u"BLOQCLI"_s, u"USUARIO"_s },
                      observacoes);
    geracao.adicionar(u"TBCLIENTESCRED"_s,
                      { u"CODEMP"_s, u"CODCLI"_s, u"DATACONS"_s, u"ORGAO"_s, u"CREDITO_OK"_s, u"LIBERADO"_s,
                        u"USUARIO"_s, u"OBSERV"_s },
                      creditos);
}
