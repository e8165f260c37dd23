#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A link from a row to a row of another table: the row's `coluna` holds
// the other row's `chavePai` (its key, or the column naming this row).
struct TLigacao
{
    QString coluna;
    QString pai;
    QString chavePai;
    bool obrigatoria = true; // an empty link is refused on a send
    bool naLeitura = true; // false: checked on a send only (a contact's link, which reaches back to the contact)
    bool todos = false; // `chavePai` is no key: every row of `pai` holding the value must be in reach
};

// Who reads and writes the rows of a company table.
//  - Compartilhada: a catalogue, served whole, never written by a client.
//  - Regiao: the rows of one region: by its own ID_REGIAO (`coluna`) and,
//    on a send, through each of its links; without a column of its own,
//    through its links only. With `ouLigacao`, by its own column or through
//    its links: read when one of them leads to the user, written when each
//    one set does and one is set (a price table's link to a region or to a
//    customer).
//  - Representante: the rows of the person the user represents (`coluna`,
//    ID_PESSOA); never written by a client.
//  - Pessoal: a message (`coluna`, its sender) and what hangs off it: read
//    by its sender and recipients, written by its sender; a recipient
//    writes only its own recipient row's read marks (`destinatario`).
//  - Desconhecida: a table nobody declared: neither served nor taken.
struct TEscopoTabela
{
    enum Tipo { Desconhecida, Compartilhada, Regiao, Representante, Pessoal };
    Tipo tipo = Desconhecida;
    QString coluna;
    QList<TLigacao> ligacoes;
    bool umaLigacao = false; // exactly one of the links is set (a phone: an address or a contact)
    bool avulsaDaEmpresa = false; // with umaLigacao: a row with none is the company's, read by all
    QString destinatario; // Pessoal: the column naming a recipient row's user
    bool ouLigacao = false; // Regiao with `coluna`: the column or the links, each may be empty
};

// The names of the session's region, representative (ID_PESSOA) and user
// (ID_USUARIO) bound to the filters (never taken from a client).
inline const QString ParametroRegiao = QStringLiteral("SERVIDOR_REGIAO");
inline const QString ParametroRepresentante = QStringLiteral("SERVIDOR_REPRESENTANTE");
inline const QString ParametroUsuario = QStringLiteral("SERVIDOR_USUARIO");

// The read marks a message's recipient sends back.
inline const QStringList MarcasLeitura{ QStringLiteral("BO_LIDA"), QStringLiteral("DH_RECEBIMENTO"),
                                        QStringLiteral("DH_LEITURA") };

// An SQL identifier in double quotes.
QString quoted(const QString &name);

TEscopoTabela EscopoTabela(const QString &tabela);

// A condition on `tabela`'s rows (qualified by `apelido`) true for the rows
// the session bound as :SERVIDOR_REGIAO, :SERVIDOR_REPRESENTANTE and
// :SERVIDOR_USUARIO reads; with `envio`, for the rows it may overwrite or
// hang a row of its send off. Empty for a catalogue; false for a table of
// no declared scope. A null region (an office user) passes the region's
// conditions, not a message's.
QString FiltroRegiao(const QString &tabela, const QString &apelido, bool envio = false);
