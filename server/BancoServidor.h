#pragma once

#include <QString>
#include <QVariantList>

class FbAttachment;

// The stand-in's database file: attached, or created from the client's
// creation scripts with every catalogued table listed and no date; either
// way with the server's own tables (the sends finished, the users' regions
// and representatives, the keys' origins, the tables served) made or
// brought up to date.
void AbrirBancoServidor(FbAttachment &database, const QString &file);

// Runs SQL on the stand-in's database with values bound in order, and commits.
void ExecutarBancoServidor(FbAttachment &database, const QString &sql, const QVariantList &values = {});
