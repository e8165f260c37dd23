#pragma once

#include <QString>

// A table or column name as a quoted SQL identifier: in double quotes, a quote
// within doubled, so that the name is kept as written (case included).
QString quotedIdentifier(const QString &identifier);
