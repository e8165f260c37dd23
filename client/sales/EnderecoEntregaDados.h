#pragma once

#include "qn/appframe/DataContext.h"

#include <QVariant>

#include <functional>

class QueryDataSet;

// The delivery addresses an order or an after-sales request edits, with the
// current address's phones and e-mails: their update tables and the new
// rows' defaults. A new address is for deliveries only, of the person
// `idPessoa` answers; a new phone or e-mail belongs to the current address.
// The queries' texts stay with their screens; `context` (the data module's)
// outlives the datasets.
void EditarEnderecosEntrega(const TDataContext &context, QueryDataSet &enderecos, QueryDataSet &telefones,
                            QueryDataSet &emails, std::function<QVariant()> idPessoa);
