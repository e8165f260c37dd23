#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The ":NAME" variables of an SQL text, and the pasting of substitution
// values into it. QtCore only, for the record details of the edits and for
// the stored searches.
namespace QNSQLVariables {

// One variable found: its name upper-cased, the 1-based position of its colon
// and the length of ":name" in the text.
struct TSQLVariable
{
    QString name;
    int position = 0;
    int length = 0;

    friend bool operator==(const TSQLVariable &, const TSQLVariable &) = default;
};

// The variables of an SQL text in order. Colons inside '...' literals, /* */
// comments and -- comments (ended by LF or CR LF) count for nothing; a name is
// letters, digits, "_", "#", "$" and characters from code 128 up; the
// character after a name is scanned again (":A:B" gives A and B, ":A'x'"
// opens a literal), but "::" gives nothing. Without includeDuplicates a name
// is listed once, at its first place.
QList<TSQLVariable> FindVariables(const QString &text, bool includeDuplicates);

// A value for a variable; a substitution value is pasted into the text, any
// other is bound as a parameter by whoever runs the SQL.
struct TSQLParam
{
    QString name;
    QVariant value; // null or invalid: nothing
    bool substitution = false;
};
using TSQLParams = QList<TSQLParam>;

// Whether a text is a list that may be pasted into SQL as it is: empty, or
// items separated by commas, each a number (digits with an optional sign and
// "." decimals) or a quoted text with its quotes doubled ('A','D''Ávila').
bool IsLiteralList(const QString &text);

// The text of a value as it is pasted: empty for null, numbers with ".".
QString ValueText(const QVariant &value);

// Replaces every ":NAME" of a substitution parameter (names without regard to
// case) by its value's text, from the last to the first. A value that is not
// a literal list is not pasted: its ":NAME" stays, to be bound as a
// parameter. Without substitution parameters the text is left as it is.
void ReplaceSubstVariables(const TSQLParams &params, QString &text);

} // namespace QNSQLVariables
