/*
 * Passes the login's text to the scrambling functions of QNFunctions, unchanged.
 */
#include "client/shell/LogonCrypt.h"

#include "qn/utils/QNFunctions.h"

QString LogonEncrypt(const QString &S)
{
    return QNFunctions::ScrambleText(S);
}

QString LogonDecrypt(const QString &S)
{
    return QNFunctions::UnscrambleText(S);
}
