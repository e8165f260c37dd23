/*
 * Registers the receivables screen and two report dialogs with the menu, each through a factory
 * that captures nothing and works only from the context and parent it is handed.
 */
#include "client/app/RegistroContasReceber.h"

#include "client/backoffice/ChequesDevRelatorio.h"
#include "client/backoffice/ContasReceber.h"
#include "client/backoffice/DuplicatasRelatorio.h"
#include "client/shell/Menu.h"

using namespace Qt::StringLiterals;

namespace RegistroContasReceber {

void Registrar(TFMenu &menu)
{
    menu.RegistrarTela(u"actConsultaDupllicatas"_s, [](const TScreenContext &context, QWidget *parent) {
        return new TFContasReceber(context, parent);
    });
    menu.RegistrarTela(u"actRelatorioDuplicatas"_s, [](const TScreenContext &context, QWidget *parent) {
        // The braces pass a default-built second argument; the cheque report below does the same.
        return new TFDuplicatasRelatorio(context, {}, parent);
    });
    menu.RegistrarTela(u"actRelatorioChequesDevolvidos"_s, [](const TScreenContext &context, QWidget *parent) {
        return new TFChequesDevRel(context, {}, parent);
    });
}

} // namespace RegistroContasReceber
