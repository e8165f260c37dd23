#pragma once

#include <unicode/utypes.h>

// Defines an exported function with ICU's plain name (no version suffix)
// that calls the installed ICU's own, whose name the ICU headers give the
// version suffix of the ICU built against.
#define ICU_FORWARD(ret, name, params, args) \
    extern "C" U_EXPORT ret forward_##name params __asm__(#name); \
    extern "C" U_EXPORT ret forward_##name params \
    { \
        return name args; \
    }
