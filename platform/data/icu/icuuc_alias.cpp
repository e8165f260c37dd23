// The common ICU library under the name the embedded engine looks for first
// (libicuuc.so.5, for ICU 5.2): the entry points it takes from that library,
// with their plain names, calling the installed ICU. See FbEngine.cpp.

#include "Forward.h"

#include <unicode/putil.h>
#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <unicode/uversion.h>

// Conversions.
ICU_FORWARD(void, u_init, (UErrorCode * status), (status))
ICU_FORWARD(void, u_setDataDirectory, (const char *directory), (directory))
ICU_FORWARD(UConverter *, ucnv_open, (const char *name, UErrorCode *status), (name, status))
ICU_FORWARD(void, ucnv_close, (UConverter * converter), (converter))
ICU_FORWARD(int32_t, ucnv_fromUChars,
            (UConverter * converter, char *dest, int32_t destCapacity, const UChar *src, int32_t srcLength,
             UErrorCode *status),
            (converter, dest, destCapacity, src, srcLength, status))
ICU_FORWARD(UChar32, u_tolower, (UChar32 c), (c))
ICU_FORWARD(UChar32, u_toupper, (UChar32 c), (c))
ICU_FORWARD(int32_t, u_strCompare,
            (const UChar *s1, int32_t length1, const UChar *s2, int32_t length2, UBool codePointOrder),
            (s1, length1, s2, length2, codePointOrder))
ICU_FORWARD(int32_t, u_countChar32, (const UChar *s, int32_t length), (s, length))
ICU_FORWARD(UChar32, utf8_nextCharSafeBody, (const uint8_t *s, int32_t *pi, int32_t length, UChar32 c, UBool strict),
            (s, pi, length, c, strict))
ICU_FORWARD(void, UCNV_FROM_U_CALLBACK_STOP,
            (const void *context, UConverterFromUnicodeArgs *args, const UChar *codeUnits, int32_t length,
             UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *status),
            (context, args, codeUnits, length, codePoint, reason, status))
ICU_FORWARD(void, UCNV_TO_U_CALLBACK_STOP,
            (const void *context, UConverterToUnicodeArgs *args, const char *codeUnits, int32_t length,
             UConverterCallbackReason reason, UErrorCode *status),
            (context, args, codeUnits, length, reason, status))
ICU_FORWARD(void, ucnv_fromUnicode,
            (UConverter * converter, char **target, const char *targetLimit, const UChar **source,
             const UChar *sourceLimit, int32_t *offsets, UBool flush, UErrorCode *status),
            (converter, target, targetLimit, source, sourceLimit, offsets, flush, status))
ICU_FORWARD(void, ucnv_toUnicode,
            (UConverter * converter, UChar **target, const UChar *targetLimit, const char **source,
             const char *sourceLimit, int32_t *offsets, UBool flush, UErrorCode *status),
            (converter, target, targetLimit, source, sourceLimit, offsets, flush, status))
ICU_FORWARD(void, ucnv_getInvalidChars,
            (const UConverter *converter, char *errBytes, int8_t *length, UErrorCode *status),
            (converter, errBytes, length, status))
ICU_FORWARD(int8_t, ucnv_getMaxCharSize, (const UConverter *converter), (converter))
ICU_FORWARD(int8_t, ucnv_getMinCharSize, (const UConverter *converter), (converter))
ICU_FORWARD(void, ucnv_setFromUCallBack,
            (UConverter * converter, UConverterFromUCallback action, const void *context,
             UConverterFromUCallback *oldAction, const void **oldContext, UErrorCode *status),
            (converter, action, context, oldAction, oldContext, status))
ICU_FORWARD(void, ucnv_setToUCallBack,
            (UConverter * converter, UConverterToUCallback action, const void *context,
             UConverterToUCallback *oldAction, const void **oldContext, UErrorCode *status),
            (converter, action, context, oldAction, oldContext, status))

// Collations: what the engine takes from the common library.
ICU_FORWARD(void, u_versionToString, (const UVersionInfo versionArray, char *versionString),
            (versionArray, versionString))
ICU_FORWARD(int32_t, uloc_countAvailable, (), ())
ICU_FORWARD(const char *, uloc_getAvailable, (int32_t n), (n))
ICU_FORWARD(void, uset_close, (USet * set), (set))
ICU_FORWARD(int32_t, uset_getItem,
            (const USet *set, int32_t itemIndex, UChar32 *start, UChar32 *end, UChar *str, int32_t strCapacity,
             UErrorCode *status),
            (set, itemIndex, start, end, str, strCapacity, status))
ICU_FORWARD(int32_t, uset_getItemCount, (const USet *set), (set))
ICU_FORWARD(USet *, uset_open, (UChar32 start, UChar32 end), (start, end))
