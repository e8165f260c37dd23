// The ICU collation library under the name the embedded engine asks for with
// the version of libicuuc.so.5 (libicui18n.so.5): its entry points with their
// plain names, calling the installed ICU. See FbEngine.cpp.

#include "Forward.h"

#include <unicode/ucol.h>
#include <unicode/utrans.h>

// Exports the collation and transliteration entry points, each a thin function that passes its
// arguments on unchanged. ICU_FORWARD turns the name into a string for the symbol, which keeps it
// plain, while the call in the body goes through the renaming macros of the ICU headers and so
// reaches the versioned function; without that renaming it would call itself. Parameters and
// arguments are each wrapped in parentheses so that their commas stay within one macro argument. C
// symbols carry no types, so a signature here must match what the caller expects: the linker would
// not notice a difference.
ICU_FORWARD(void, ucol_close, (UCollator * collator), (collator))
ICU_FORWARD(void, ucol_getContractionsAndExpansions,
            (const UCollator *collator, USet *contractions, USet *expansions, UBool addPrefixes, UErrorCode *status),
            (collator, contractions, expansions, addPrefixes, status))
ICU_FORWARD(int32_t, ucol_getSortKey,
            (const UCollator *collator, const UChar *source, int32_t sourceLength, uint8_t *result,
             int32_t resultLength),
            (collator, source, sourceLength, result, resultLength))
ICU_FORWARD(UCollator *, ucol_open, (const char *locale, UErrorCode *status), (locale, status))
ICU_FORWARD(void, ucol_setAttribute,
            (UCollator * collator, UColAttribute attribute, UColAttributeValue value, UErrorCode *status),
            (collator, attribute, value, status))
ICU_FORWARD(UCollationResult, ucol_strcoll,
            (const UCollator *collator, const UChar *source, int32_t sourceLength, const UChar *target,
             int32_t targetLength),
            (collator, source, sourceLength, target, targetLength))
ICU_FORWARD(void, ucol_getVersion, (const UCollator *collator, UVersionInfo info), (collator, info))
ICU_FORWARD(UTransliterator *, utrans_open,
            (const char *id, UTransDirection direction, const UChar *rules, int32_t rulesLength,
             UParseError *parseError, UErrorCode *status),
            (id, direction, rules, rulesLength, parseError, status))
ICU_FORWARD(void, utrans_close, (UTransliterator * transliterator), (transliterator))
ICU_FORWARD(void, utrans_transUChars,
            (const UTransliterator *transliterator, UChar *text, int32_t *textLength, int32_t textCapacity,
             int32_t start, int32_t *limit, UErrorCode *status),
            (transliterator, text, textLength, textCapacity, start, limit, status))
