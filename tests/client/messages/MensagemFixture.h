/*
 * Seeds the USUARIO table and builds the matching user records in memory, so that a test can act
 * as a logged-in user whose row is in the database. Both functions spell out the ids, logins and
 * names, and the two lists must stay in agreement.
 */
#pragma once

#include "client/messages/MensagemRegras.h"
#include "support/ScreenTestContext.h"

#include <QStringList>

// Users of the message tests: Ana, Bia and Caio receive messages, Davi does
// not. Ids 1 to 4.
inline void inserirUsuarios(ScreenTestContext &db)
{
    const QStringList linhas = { u"1, 'ANA', 'Ana', 'S'"_qs, u"2, 'BIA', 'Bia', 'S'"_qs, u"3, 'CAIO', 'Caio', 'S'"_qs,
                                 u"4, 'DAVI', 'Davi', 'N'"_qs };
    for (const QString &linha : linhas)
        db.run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, BO_ENVIA_MENSAGEM) VALUES ("_qs + linha + u")"_qs);
}

inline TUsuarioMensagem usuario(int id)
{
    static const QStringList logins = { u"ANA"_qs, u"BIA"_qs, u"CAIO"_qs, u"DAVI"_qs };
    static const QStringList nomes = { u"Ana"_qs, u"Bia"_qs, u"Caio"_qs, u"Davi"_qs };
    TUsuarioMensagem u;
    u.ID_USUARIO = id;
    // Ids start at 1 and the lists at 0, so id 2 reads entry 1, BIA. An id outside 1 to 4, such as
    // 9, gets the fallback and serves as a user with no row.
    u.LOGIN = logins.value(id - 1, u"ninguem"_qs);
    u.NOME = nomes.value(id - 1, u"Ninguém"_qs);
    return u;
}
