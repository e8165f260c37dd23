/*
 * Doubles inner quotes, then adds the outer ones: A"B becomes "A""B".
 */
#include "platform/data/SqlIdentifier.h"

QString quotedIdentifier(const QString &identifier)
{
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}
