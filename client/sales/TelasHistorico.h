#pragma once

#include "client/backoffice/TelasLeitura.h"
#include "client/sales/TelasVendas.h"

// The history screens (order and request views, customer history, order
// summary) set up with the read-only screens' helpers.
namespace TelasHistorico {
using namespace TelasLeitura;
} // namespace TelasHistorico
