#pragma once

#include "qn/appframe/DataContext.h"

#include <QString>
#include <QVariant>

#include <functional>

class DataSource;
class FbTransaction;
class QueryDataSet;

// A customer's addresses with the current address's phones and e-mails, as
// the register, the history, the order and the after-sales read them: one
// reading, each screen choosing its rows and order. What a screen writes
// (update tables, new rows' defaults) stays with it.
namespace EnderecosCliente {

struct TOpcoes
{
    // Only the delivery addresses (BO_ENDERECO_ENTREGA = 'S').
    bool somenteEntrega = false;
    // Only the addresses whose city and street type exist.
    bool comCidadeETipo = false;
    // The newest first (keys descending), in the three lists.
    bool recentesPrimeiro = false;
};

// The addresses of :PID_PESSOA with their city's DS_CIDADE, SIGLA and PAIS,
// their street type's DS_TPLOGRADOURO and an empty SELECTED (the grids'
// check box).
QString SqlEnderecos(const TOpcoes &opcoes);
// The phones (e-mails) whose `chave` (ID_ENDERECO, ID_CONTATO) is the
// parameter :P<chave>, with an empty SELECTED.
QString SqlTelefones(const QString &chave, bool recentesPrimeiro = false);
QString SqlEmails(const QString &chave, bool recentesPrimeiro = false);
// The NUMERO of the first phone (the lowest key) of the address E (the
// outer query's ENDERECO alias), of the kind `tipo` ("COMERCIAL",
// "CELULAR", "FAX") or of any kind when empty: a subquery for a SELECT list,
// without its alias.
QString SqlPrimeiroTelefone(QStringView tipo = {});

// The three lists on the transaction. The addresses follow `cliente`'s
// ID_PESSOA when given, else the module sets their :PID_PESSOA; the phones
// and e-mails follow the current address: opened once, they read its rows
// again at each move.
void Ler(QueryDataSet &enderecos, DataSource &dsEnderecos, QueryDataSet &telefones, QueryDataSet &emails,
         FbTransaction &transacao, const TOpcoes &opcoes, DataSource *cliente = nullptr);
// Phones and e-mails of `dono`'s current row, linked by its column `chave`
// (a contact's ID_CONTATO).
void LerTelefonesEmails(QueryDataSet &telefones, QueryDataSet &emails, DataSource &dono, const QString &chave,
                        FbTransaction &transacao, bool recentesPrimeiro = false);
// The phones and e-mails opened where they are closed: from then on they
// follow the address.
void Abrir(QueryDataSet &telefones, QueryDataSet &emails);
// The phones and e-mails read again for the current address (those in edit
// are left as they are).
void Reler(QueryDataSet &telefones, QueryDataSet &emails);

} // namespace EnderecosCliente

// The delivery addresses an order or an after-sales request edits, with the
// current address's phones and e-mails: their update tables and the new
// rows' defaults. A new address is for deliveries only, of the person
// `idPessoa` answers; a new phone or e-mail belongs to the current address.
// `context` (the data module's) outlives the datasets.
void EditarEnderecosEntrega(const TDataContext &context, QueryDataSet &enderecos, QueryDataSet &telefones,
                            QueryDataSet &emails, std::function<QVariant()> idPessoa);
