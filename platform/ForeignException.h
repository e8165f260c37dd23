#pragma once

#include "platform/Exception.h"

#include <new>

// Any exception worded for the user: ours as it is, running out of memory (a
// reply or a file too large for it) in Portuguese, another with its text.
inline Exception ForeignException(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return *own;
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return Exception(QStringLiteral("Memória insuficiente para concluir a operação."));
    return Exception(QStringLiteral("Erro inesperado: %1").arg(QString::fromUtf8(error.what())));
}
