/*
 * Rewrites named parameters as '?' in one pass over the text. At each position parse() first lets
 * skipUnparsed() copy a whole literal, quoted identifier or comment unchanged, and only then looks
 * for a colon or a '?'. The names list gets one entry for each '?' that stands for a parameter, so
 * its index is the bind position.
 */
#include "platform/data/SqlParameters.h"

namespace {

bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// The closing delimiter of a Firebird q-string: q'{...}', q'(...)', q'!...!'.
QChar closingOf(QChar open)
{
    switch (open.unicode()) {
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'{':
        return u'}';
    case u'<':
        return u'>';
    default:
        return open;
    }
}

// The end (one past) of the literal, identifier or comment starting at i, or
// i when none starts there.
qsizetype skipUnparsed(QStringView sql, qsizetype i)
{
    const QChar c = sql[i];
    const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
    if (c == u'\'' || c == u'"') {
        // A doubled quote stays inside.
        qsizetype j = i + 1;
        while (j < sql.size()) {
            if (sql[j] == c && !(j + 1 < sql.size() && sql[j + 1] == c))
                return j + 1;
            // A doubled quote is stepped over as a pair, so 'a''b' is one literal. One never
            // closed runs to the end of the text.
            j += sql[j] == c ? 2 : 1;
        }
        return sql.size();
    }
    if (c == u'-' && next == u'-') {
        const qsizetype end = sql.indexOf(u'\n', i);
        return end < 0 ? sql.size() : end + 1;
    }
    if (c == u'/' && next == u'*') {
        const qsizetype end = sql.indexOf(u"*/", i + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    // In freq'x' the q ends a longer name, and the quote after it opens an ordinary literal.
    const bool startsWord = i == 0 || !isNameChar(sql[i - 1]);
    if ((c == u'q' || c == u'Q') && next == u'\'' && startsWord && i + 2 < sql.size()) {
        const QChar close = closingOf(sql[i + 2]);
        for (qsizetype j = i + 3; j + 1 < sql.size(); ++j) {
            if (sql[j] == close && sql[j + 1] == u'\'')
                return j + 2;
        }
        return sql.size();
    }
    return i;
}

} // namespace

SqlParameters SqlParameters::parse(QStringView sql)
{
    SqlParameters result;
    result.sql.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = skipUnparsed(sql, i);
        if (skipped > i) {
            result.sql += sql.mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        // Both colons are taken at once, or the second could start a parameter.
        if (c == u':' && next == u':') {
            result.sql += u"::";
            i += 2;
        } else if (c == u':' && isNameStart(next)) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            // ":id + :ID" gives "? + ?" and the names ID, ID: a repeated name is listed again.
            result.names.append(sql.mid(i + 1, end - i - 1).toString().toUpper());
            result.sql += u'?';
            i = end;
        } else {
            if (c == u'?')
                result.names.append(QString());
            result.sql += c;
            ++i;
        }
    }
    return result;
}
