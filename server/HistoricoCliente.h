#pragma once

#include "server/EscopoRegiao.h"

#include <QString>

// The server's SQL of a catalogued read of a customer's history (the kinds
// of schema/HistoricoCatalogo.h), with :ID_PESSOA, :DESDE and the
// region bound as :SERVIDOR_REGIAO (null for an office user); empty for an
// unknown kind.
QString HistoricoClienteSql(const QString &tipo);
