#pragma once

#include "platform/Exception.h"
#include "platform/ui/ApplicationErrors.h"

// Small helpers of the shell's windows.
namespace FormularioUtil {

// The widget with its component name as objectName.
template<typename T>
T *nomeado(T *objeto, const char *nome)
{
    objeto->setObjectName(QLatin1String(nome));
    return objeto;
}

// Runs a click's work; an error is shown (ApplicationErrors) and ends the
// work there, so no exception leaves the slot.
template<typename F>
void mostrandoErros(F &&trabalho)
{
    try {
        trabalho();
    } catch (const Exception &erro) {
        ApplicationErrors::show(erro);
    }
}

} // namespace FormularioUtil
