#pragma once

#include "platform/data/DataSet.h"

// Whether a dataset is open with rows.
inline bool temLinhas(DataSet &dados)
{
    return dados.isActive() && !dados.isEmpty();
}
