/*
 * Builds a list of numbered names counting from 1, empty for a count below 1.
 */
#pragma once

#include "support/MessageAnswers.h"

#include <QList>
#include <QStringList>

// "Nome 1", "Nome 2" ... up to count.
inline QStringList names(int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result << QStringLiteral("Nome %1").arg(i);
    return result;
}
