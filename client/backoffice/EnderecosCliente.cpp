/*
 * Builds the statements that read a person's addresses with their phones and e-mails, and links
 * the three datasets as master and details. Ler sets up the addresses and hands the details to
 * LerTelefonesEmails, which also serves another owner such as a contact. Abrir and Reler then open
 * or refresh the two detail lists. EditarEnderecosEntrega is a separate step that makes the same
 * datasets writable and fills in their new rows.
 */
#include "client/backoffice/EnderecosCliente.h"

#include "client/backoffice/DadosLeitura.h"
#include "platform/data/QueryDataSet.h"

using namespace Qt::StringLiterals;

namespace EnderecosCliente {

namespace {

// Starts with a blank because it is appended directly to a WHERE clause: "E.ID_ENDERECO" with the
// newest first gives " ORDER BY E.ID_ENDERECO DESC".
QString ordemDaLista(const QString &chave, bool recentesPrimeiro)
{
    return u" ORDER BY "_s + chave + (recentesPrimeiro ? u" DESC"_s : QString());
}

// Table and column names cannot be bound, so they are joined in as text and must come from the
// code; only the owner's key is a parameter. TELEFONE by ID_CONTATO ends in "WHERE L.ID_CONTATO =
// :PID_CONTATO ORDER BY L.ID_TELEFONE".
QString listaDoDono(const QString &tabela, const QString &chave, const QString &ordenarPor, bool recentesPrimeiro)
{
    return u"SELECT L.*, CAST('' AS VARCHAR(1)) AS SELECTED FROM "_s + tabela + u" L WHERE L."_s + chave + u" = :P"_s
        + chave + ordemDaLista(u"L."_s + ordenarPor, recentesPrimeiro);
}

} // namespace

QString SqlEnderecos(const TOpcoes &opcoes)
{
    // One choice serves both joins: with JOIN an address lacking either its city or its street
    // type drops out, with LEFT JOIN it stays and the missing columns are null.
    const QString juncao = opcoes.comCidadeETipo ? u"JOIN"_s : u"LEFT JOIN"_s;
    return u"SELECT E.*, C.DS_CIDADE, C.SIGLA, C.PAIS, T.DS_TPLOGRADOURO, CAST('' AS VARCHAR(1)) AS SELECTED "
           u"FROM ENDERECO E "_s
        + juncao + u" CIDADE C ON C.CODCID = E.CODCID "_s + juncao
        + u" TIPO_LOGRADOURO T ON T.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO WHERE E.ID_PESSOA = :PID_PESSOA"_s
        + (opcoes.somenteEntrega ? u" AND E.BO_ENDERECO_ENTREGA = 'S'"_s : QString())
        + ordemDaLista(u"E.ID_ENDERECO"_s, opcoes.recentesPrimeiro);
}

QString SqlTelefones(const QString &chave, bool recentesPrimeiro)
{
    return listaDoDono(u"TELEFONE"_s, chave, u"ID_TELEFONE"_s, recentesPrimeiro);
}

QString SqlEmails(const QString &chave, bool recentesPrimeiro)
{
    return listaDoDono(u"ENDERECO_EMAIL"_s, chave, u"ID_ENDERECO_EMAIL"_s, recentesPrimeiro);
}

// The key is sorted as a value ("+ 0"): ordered by the key itself the engine
// walks the key's whole index for each address instead of finding its few
// phones through the address' own index.
QString SqlPrimeiroTelefone(QStringView tipo)
{
    const QString doTipo = tipo.isEmpty() ? QString() : u" AND T.TP_TELEFONE = '"_s + tipo.toString() + u'\'';
    return u"(SELECT FIRST 1 T.NUMERO FROM TELEFONE T WHERE T.ID_ENDERECO = E.ID_ENDERECO"_s + doTipo
        + u" ORDER BY T.ID_TELEFONE + 0)"_s;
}

// `dsEnderecos` must already point at `enderecos`; nothing here connects them, and the details
// take their ID_ENDERECO from it.
void Ler(QueryDataSet &enderecos, DataSource &dsEnderecos, QueryDataSet &telefones, QueryDataSet &emails,
         FbTransaction &transacao, const TOpcoes &opcoes, DataSource *cliente)
{
    TelasLeitura::consulta(enderecos, transacao, SqlEnderecos(opcoes), cliente, u"ID_PESSOA"_s, u"PID_PESSOA"_s);
    LerTelefonesEmails(telefones, emails, dsEnderecos, u"ID_ENDERECO"_s, transacao, opcoes.recentesPrimeiro);
}

void LerTelefonesEmails(QueryDataSet &telefones, QueryDataSet &emails, DataSource &dono, const QString &chave,
                        FbTransaction &transacao, bool recentesPrimeiro)
{
    // The parameter name repeats the "P" + key rule of listaDoDono; change both together or the
    // link finds no parameter.
    TelasLeitura::consulta(telefones, transacao, SqlTelefones(chave, recentesPrimeiro), &dono, chave, u"P"_s + chave);
    TelasLeitura::consulta(emails, transacao, SqlEmails(chave, recentesPrimeiro), &dono, chave, u"P"_s + chave);
}

void Abrir(QueryDataSet &telefones, QueryDataSet &emails)
{
    // An open list is skipped, so a row being typed in it survives the call.
    for (QueryDataSet *lista : { &telefones, &emails })
        if (!lista->isActive())
            lista->open();
}

void Reler(QueryDataSet &telefones, QueryDataSet &emails)
{
    for (QueryDataSet *lista : { &telefones, &emails }) {
        // Closing a list in edit would lose the pending row. A list that was closed ends up open,
        // as after Abrir.
        if (!lista->isEditing()) {
            lista->close();
            lista->open();
        }
    }
}

} // namespace EnderecosCliente

// The callbacks keep the address of `context` and, for the details, a reference to `enderecos`, so
// both must live as long as rows can be added.
void EditarEnderecosEntrega(const TDataContext &context, QueryDataSet &enderecos, QueryDataSet &telefones,
                            QueryDataSet &emails, std::function<QVariant()> idPessoa)
{
    enderecos.setUpdateTable(u"ENDERECO"_s);
    enderecos.setKeyFields(u"ID_ENDERECO"_s);
    enderecos.addCallback(
        DataSetCallback::NewRecord, [contexto = &context, idPessoa = std::move(idPessoa)](DataSet &endereco) {
            // The key is given when the row is created, not when it is saved, so a phone or e-mail
            // added next can already copy it.
            endereco.fieldByName(u"ID_ENDERECO").setValue(contexto->GerarNovoId());
            // Asked again for each new row, so the address goes to the person current at that
            // moment.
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
        // `chave` is captured as a copy because the loop's own variable is gone by the time a row
        // is added.
        dados->addCallback(
            DataSetCallback::NewRecord, [contexto = &context, chave = chave, &enderecos](DataSet &linha) {
                linha.fieldByName(chave).setValue(contexto->GerarNovoId());
                linha.fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
                // Read at the insertion: the row belongs to the address that is current then, and
                // a later move in `enderecos` does not change it.
                linha.fieldByName(u"ID_ENDERECO").setValue(enderecos.fieldByName(u"ID_ENDERECO").value());
            });
    }
}
