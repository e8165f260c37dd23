#pragma once

#include <QString>
#include <QStringList>

// The named parameters of an SQL text. Every ":NAME" becomes a '?' bound by
// position; the same name may appear more than once. Colons inside string
// literals, quoted identifiers and comments, "::" and a colon not followed by
// a letter or '_' are left alone. A '?' already in the text is a parameter
// without a name.
struct SqlParameters
{
    QString sql; // the text handed to the engine
    QStringList names; // the name of each '?' in order, upper case ("" for '?')

    static SqlParameters parse(QStringView sql);
};
