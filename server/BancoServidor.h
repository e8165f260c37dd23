#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class FbAttachment;
class FbTransaction;

// The stand-in's database file: attached, or created from the client's
// creation scripts with every catalogued table listed and no date; either
// way with the server's own tables (the sends finished, the users' regions
// and representatives, the keys' origins, the tables served) made or
// brought up to date.
void AbrirBancoServidor(FbAttachment &database, const QString &file);

// Runs SQL on the stand-in's database with values bound in order, and commits.
void ExecutarBancoServidor(FbAttachment &database, const QString &sql, const QVariantList &values = {});

// Equipments of one user whose last send finished and whose servings the
// server keeps: past them, the user's equipment recorded least recently
// is forgotten (a notebook the user has not synchronised since so many
// others did).
constexpr int EquipamentosGuardados = 32;

// A send of the user's equipment finished, recorded in `transaction`: the
// equipment's earlier ones let go (its notebook asks only about its last).
void RegistrarTransacao(FbTransaction &transaction, const QVariant &user, qint64 equipment, qint64 sync);

// A table's rows served to the user's equipment at `moment` recorded, and committed.
void RegistrarServida(FbAttachment &database, const QVariant &user, qint64 equipment, const QString &table,
                      qint64 moment);
