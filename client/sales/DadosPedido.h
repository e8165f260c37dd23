#pragma once

#include <QString>

// What the order's item and discount dialogs need of the order screen
// besides its datasets.
struct TDadosPedido
{
    qint64 idPessoa = 0; // the order's customer
    qint64 cdEmpresa = 0; // the logged company
    QString nrProtocolo; // the order's authorisation protocol
    double prazoMedio = 0; // PRAZOMEDIO of the selected condition
    QString tpCondicao; // TP_CONDICAO of the selected condition
    QString boIpiBaseCalculo; // of the order's modality
};
