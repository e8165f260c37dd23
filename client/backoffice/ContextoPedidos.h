#pragma once

#include "platform/data/Numeric.h"

#include <QByteArray>
#include <QString>

// The branch, company and region the older screens (orders, invoices,
// receivables, after-sales) work in: the current rows of the main form's
// older datasets, read by the shell when it opens one of these screens.
struct TContextoPedidos
{
    qint64 codEmp = 0; // CODEMP of the branch (and of the company)
    qint64 codFil = 0; // CODFIL of the branch
    Numeric vlrMinPed; // VLRMINPED of the branch (exact money)
    QString razSocFilial; // RAZSOC of the branch, for printouts
    QString siglaFilial; // SIGLA of the branch
    QByteArray logotipo; // LOGOTIPO of the branch
    qint64 codReg = 0; // the logged region
    qint64 ultimoCodRep = 0; // ULTIMO_CODREP of the region
    qint64 idComp = 0; // IDCOMP of the company counter row
};
