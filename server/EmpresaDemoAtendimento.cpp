// What the service call reads: the no-sale reasons, the negotiation
// modalities, the payment conditions (every customer with two of its own)
// and the kinds of collection; and, for the customer CASA & CONFORTO of
// every copy, a phone shorter than 10 digits on its main address, so that a
// call for it asks for it, and a contact of its own.
#include "server/EmpresaDemoAreas.h"

#include "platform/data/FbStatement.h"

using namespace Qt::StringLiterals;

namespace {

using EmpresaDemo::Empresa;

void SemearTabelasAtendimento(TEmpresaDemo &empresa)
{
    empresa.inserir(u"MOTIVO_NAO_VENDA"_s, { u"ID_MOTIVO"_s, u"DS_MOTIVO"_s },
                    { { 1, u"CLIENTE COM ESTOQUE ALTO"_s },
                      { 2, u"PREÇO ACIMA DA CONCORRÊNCIA"_s },
                      { 3, u"COMPRADOR AUSENTE"_s },
                      { 4, u"CLIENTE COM RESTRIÇÃO DE CRÉDITO"_s },
                      { 5, u"LOJA EM REFORMA"_s },
                      { 6, u"AGUARDANDO LANÇAMENTOS"_s } });
    // Name, then the flags: IPI, freight, insurance, charges and other
    // expenses in the base; condition by collection kind; sale, warranty,
    // advertising, showroom.
    const QStringList colunas = { u"ID_MODALIDADE_NEGOCIACAO"_s,
                                  u"NOME"_s,
                                  u"BO_IPI_BASECALCULO"_s,
                                  u"BO_FRETE_BASECALCULO"_s,
                                  u"BO_SEGURO_BASECALCULO"_s,
                                  u"BO_ENCARGO_BASECALCULO"_s,
                                  u"BO_OUTRASDESP_BASECALCULO"_s,
                                  u"BO_CONDPGTO_TIPCOB"_s,
                                  u"BO_MODALIDADE_VENDA"_s,
                                  u"BO_MODALIDADE_GARANTIA_TROCA"_s,
                                  u"BO_MODALIDADE_VERBA_PROPAGANDA"_s,
                                  u"BO_MOSTRUARIO"_s };
    QList<QVariantList> modalidades;
    const QList<std::pair<QString, QString>> nomes = { { u"VENDA"_s, u"SSNNNSSNNN"_s },
                                                       { u"GARANTIA / TROCA"_s, u"NNNNNNNSNN"_s },
                                                       { u"VERBA DE PROPAGANDA"_s, u"NNNNNNNNSN"_s },
                                                       { u"MOSTRUÁRIO"_s, u"SNNNNSNNNS"_s } };
    for (const auto &[nome, flags] : nomes) {
        QVariantList linha{ modalidades.size() + 1, nome };
        for (const QChar flag : flags)
            linha << QString(flag);
        modalidades << linha;
    }
    empresa.inserir(u"MODALIDADE_NEGOCIACAO"_s, colunas, modalidades);
    empresa.inserir(u"CONDICAO_PAGAMENTO"_s,
                    { u"CD_EMPRESA"_s, u"CD_CONDICAO_PGTO"_s, u"DS_CONDICAO_PGTO"_s, u"QT_PARCELAS"_s, u"PRAZOMEDIO"_s,
                      u"TP_CONDICAO"_s },
                    { { Empresa, u"AV"_s, u"À VISTA"_s, 1, 0, u"A VISTA"_s },
                      { Empresa, u"ANT"_s, u"ANTECIPADO"_s, 1, 0, u"ANTECIPADA"_s },
                      { Empresa, u"30"_s, u"30 DIAS"_s, 1, 30, u"PRAZO"_s },
                      { Empresa, u"306090"_s, u"30/60/90 DIAS"_s, 3, 60, u"PRAZO"_s } });
    QList<QVariantList> doCliente;
    for (const qint64 cliente : std::as_const(empresa.clientes)) {
        doCliente.append({ cliente, u"AV"_s, Empresa });
        doCliente.append({ cliente, cliente % 2 == 0 ? u"30"_s : u"306090"_s, Empresa });
    }
    empresa.inserir(u"CLIENTE_CONDICAO_PAGAMENTO"_s, { u"ID_PESSOA"_s, u"CD_CONDICAO_PGTO"_s, u"CD_EMPRESA"_s },
                    doCliente);
    empresa.inserir(u"TIPO_COBRANCA"_s,
                    { u"CD_EMPRESA"_s, u"TIPOCOB"_s, u"DS_TIPOCOBRANCA"_s, u"BO_BORDERO"_s, u"BO_TIPOCOBRBNDES"_s },
                    { { Empresa, 1, u"BOLETO BANCÁRIO"_s, u"S"_s, u"N"_s },
                      { Empresa, 2, u"DEPÓSITO EM CONTA"_s, u"N"_s, u"N"_s },
                      { Empresa, 3, u"CARTÃO BNDES"_s, u"N"_s, u"S"_s } });
}

// CASA & CONFORTO of every copy: a 9-digit phone on its main address (outdated
// on purpose) and a contact with a mobile phone, beside the rows it has already.
void SemearTelefonesDesatualizados(TEmpresaDemo &empresa)
{
    FbStatement consulta(empresa.transacao,
                         u"SELECT ID_PESSOA FROM CLIENTE WHERE FANTASIA STARTING WITH 'CASA & CONFORTO' "
                         u"ORDER BY ID_PESSOA"_s);
    consulta.open();
    QList<QVariantList> contatos, doCliente, telefones;
    while (consulta.fetch()) {
        const qint64 id = consulta.value(0).toLongLong();
        const qint64 contato = id * 10 + 5;
        contatos.append({ contato, u"PAULO MENDES"_s, u"ATIVO"_s, 0 });
        doCliente.append({ contato, id, 0 });
        telefones.append({ id * 10 + 5, u"113322110"_s, u"COMERCIAL"_s, id * 10, QVariant(), u"ATIVO"_s, 0 });
        telefones.append({ id * 10 + 6, u"11988776655"_s, u"CELULAR"_s, QVariant(), contato, u"ATIVO"_s, 0 });
    }
    empresa.inserir(u"CONTATO"_s, { u"ID_CONTATO"_s, u"DS_NOME"_s, u"TP_STATUS"_s, u"ID_SINCRONISMO"_s }, contatos);
    empresa.inserir(u"CLIENTE_CONTATO"_s, { u"ID_CONTATO"_s, u"ID_PESSOA"_s, u"ID_SINCRONISMO"_s }, doCliente);
    empresa.inserir(u"TELEFONE"_s,
                    { u"ID_TELEFONE"_s, u"NUMERO"_s, u"TP_TELEFONE"_s, u"ID_ENDERECO"_s, u"ID_CONTATO"_s,
                      u"TP_STATUS"_s, u"ID_SINCRONISMO"_s },
                    telefones);
}

} // namespace

void SemearAtendimento(TEmpresaDemo &empresa)
{
    SemearTabelasAtendimento(empresa);
    SemearTelefonesDesatualizados(empresa);
}
