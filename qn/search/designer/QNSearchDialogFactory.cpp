/*
 * Builds each TQNSearchDialogEX for the given owner and hands it the factory's current SynSQLSyn
 * highlighter.
 */
#include "qn/search/designer/QNSearchDialogFactory.h"

#include "qn/search/runtime/QNSearchDialogEX.h"

TQNSearchDialog *TQNSearchDialogFactoryEx::GetSearchDialogComponentInstance(QObject *owner)
{
    auto *search = new TQNSearchDialogEX(owner);
    search->setSynSQLSyn(SynSQLSyn());
    return search;
}
