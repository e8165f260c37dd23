/*
 * Prepares three datasets so that rows added to them can be saved: each gets its update table and
 * key, and a NewRecord callback that fills in a generated key and the defaults. The callbacks run
 * later, at each insertion, so what they capture has to live as long as the datasets do.
 */
#include "client/sales/EnderecoEntregaDados.h"

#include "platform/data/QueryDataSet.h"

using namespace Qt::StringLiterals;

void EditarEnderecosEntrega(const TDataContext &context, QueryDataSet &enderecos, QueryDataSet &telefones,
                            QueryDataSet &emails, std::function<QVariant()> idPessoa)
{
    enderecos.setUpdateTable(u"ENDERECO"_s);
    enderecos.setKeyFields(u"ID_ENDERECO"_s);
    enderecos.addCallback(
        DataSetCallback::NewRecord, [contexto = &context, idPessoa = std::move(idPessoa)](DataSet &endereco) {
            endereco.fieldByName(u"ID_ENDERECO").setValue(contexto->GerarNovoId());
            endereco.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
            // The person is asked for at the insertion, not at the setup, so the row gets whoever
            // is current by then.
            endereco.fieldByName(u"ID_PESSOA").setValue(idPessoa());
            endereco.fieldByName(u"BO_ENDERECO_ENTREGA").setAsString(u"S"_s);
            for (QStringView flag : { u"BO_ENDERECO_COBRANCA", u"BO_ENDERECO_PRINCIPAL", u"BO_ENDERECO_RETIRADA",
                                      u"BO_ENDERECO_FATURAMENTO", u"BO_ENDERECO_CORRESPONDENCIA" })
                endereco.fieldByName(flag).setAsString(u"N"_s);
            endereco.fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
        });
    for (auto [dados, tabela, chave] : { std::tuple{ &telefones, u"TELEFONE"_s, u"ID_TELEFONE"_s },
                                         std::tuple{ &emails, u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s } }) {
        dados->setUpdateTable(tabela);
        dados->setKeyFields(chave);
        // `context` and `enderecos` are captured by address and only the key's name is copied, as
        // the loop's own variables are gone when the callback runs.
        dados->addCallback(
            DataSetCallback::NewRecord, [contexto = &context, chave = chave, &enderecos](DataSet &linha) {
                linha.fieldByName(chave).setValue(contexto->GerarNovoId());
                linha.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
                linha.fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
                // Takes the address current at the insertion, so the address row must already
                // exist with its key.
                linha.fieldByName(u"ID_ENDERECO").setValue(enderecos.fieldByName(u"ID_ENDERECO").value());
            });
    }
}
