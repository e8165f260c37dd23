/*
 * Finds ":NAME" variables in SQL text with a one-pass state machine and pastes substitution values
 * over them. ReplaceSubstVariables asks FindVariables for every occurrence, turns each matching
 * value into text with ValueText, and pastes it only if IsLiteralList accepts the result. The
 * positions found refer to the text as it was scanned, so the pasting order matters. Nothing is
 * kept between calls.
 */
#include "qn/utils/QNSQLVariables.h"

#include <QSet>

namespace QNSQLVariables {

namespace {

bool isNameChar(QChar ch)
{
    const char16_t c = ch.unicode();
    // Both halves of a surrogate pair are above 127, so characters outside the basic plane stay
    // whole inside a name.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'#'
        || c == u'$' || c >= 128;
}

enum class State { Sql, Quoted, BlockComment, LineComment, Variable };

// Skips blanks from `at`; answers the new position.
qsizetype skipBlanks(const QString &text, qsizetype at)
{
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return at;
}

bool isDigit(QChar ch)
{
    // Only ASCII digits count; QChar::isDigit would also accept the digits of other scripts.
    return ch >= u'0' && ch <= u'9';
}

// Reads one list item from `at`; answers the position after it, or -1.
qsizetype readItem(const QString &text, qsizetype at)
{
    if (at >= text.size())
        return -1;
    if (text.at(at) == u'\'') {
        for (++at; at < text.size(); ++at) {
            if (text.at(at) != u'\'')
                continue;
            if (at + 1 < text.size() && text.at(at + 1) == u'\'') {
                ++at; // a doubled quote
                continue;
            }
            return at + 1;
        }
        return -1; // not closed
    }
    if (text.at(at) == u'+' || text.at(at) == u'-')
        ++at;
    const qsizetype digits = at;
    while (at < text.size() && isDigit(text.at(at)))
        ++at;
    // A sign alone, an empty item and ".5" all end here, since at least one digit must come before
    // the point.
    if (at == digits)
        return -1;
    if (at < text.size() && text.at(at) == u'.') {
        const qsizetype decimals = ++at;
        while (at < text.size() && isDigit(text.at(at)))
            ++at;
        if (at == decimals)
            return -1;
    }
    return at;
}

} // namespace

QList<TSQLVariable> FindVariables(const QString &text, bool includeDuplicates)
{
    // A name is recorded only when a character ends it, so the added line end closes one that runs
    // to the end of the text. Being at the end, it shifts no position.
    const QString scanned = text + QStringLiteral("\r\n");
    QList<TSQLVariable> found;
    QSet<QString> names;
    State state = State::Sql;
    QString name;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < scanned.size()) {
        const QChar ch = scanned.at(i);
        const QChar next = i + 1 < scanned.size() ? scanned.at(i + 1) : QChar();
        switch (state) {
        case State::Sql:
            if (ch == u':') {
                name.clear();
                start = i;
                state = State::Variable;
            } else if (ch == u'\'') {
                state = State::Quoted;
            } else if (ch == u'/' && next == u'*') {
                state = State::BlockComment;
                ++i; // the asterisk does not close it
            } else if (ch == u'-' && next == u'-') {
                state = State::LineComment;
                ++i;
            }
            break;
        case State::Quoted:
            // A doubled quote needs no case of its own: the first closes the literal and the
            // second opens it again at once.
            if (ch == u'\'')
                state = State::Sql;
            break;
        case State::BlockComment:
            if (ch == u'*' && next == u'/')
                state = State::Sql; // the slash is scanned again
            break;
        case State::LineComment:
            if (ch == u'\n')
                state = State::Sql;
            break;
        case State::Variable:
            if (isNameChar(ch)) {
                name += ch;
                break;
            }
            // The state goes back to Sql before the rescan below; otherwise the loop would meet
            // the same character in Variable again and never advance.
            state = State::Sql;
            if (!name.isEmpty()) {
                const QString upper = name.toUpper();
                if (includeDuplicates || !names.contains(upper)) {
                    names.insert(upper);
                    // In "A = :ID" the colon is at index 4 and the name ends at index 7, which
                    // gives position 5 and length 3.
                    found.append({ upper, int(start + 1), int(i - start) });
                }
            } else if (ch == u':') {
                break; // "::" gives nothing
            }
            continue; // the character that ended the name is scanned again
        }
        ++i;
    }
    return found;
}

bool IsLiteralList(const QString &text)
{
    // Blank text counts as empty. After each item only the end or a comma may follow, and a comma
    // demands another item, so "1, 'A'" passes while "1," and "1 2" fail.
    qsizetype at = skipBlanks(text, 0);
    if (at == text.size())
        return true;
    for (;;) {
        at = readItem(text, at);
        if (at < 0)
            return false;
        at = skipBlanks(text, at);
        if (at == text.size())
            return true;
        if (text.at(at) != u',')
            return false;
        at = skipBlanks(text, at + 1);
    }
}

QString ValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 gives "0.3". From 1e15 up the
    // text has an exponent, as in "1e+20", which IsLiteralList refuses, so such a value is left
    // for binding.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

void ReplaceSubstVariables(const TSQLParams &params, QString &text)
{
    const auto substitution = [&params](const QString &name) -> const TSQLParam * {
        // The first substitution parameter with the name wins; a bound parameter of the same name
        // is passed over.
        for (const TSQLParam &param : params) {
            if (param.substitution && param.name.compare(name, Qt::CaseInsensitive) == 0)
                return &param;
        }
        return nullptr;
    };
    if (std::none_of(params.begin(), params.end(), [](const TSQLParam &param) { return param.substitution; }))
        return;
    const QList<TSQLVariable> variables = FindVariables(text, true);
    // Going backwards keeps the earlier positions true, because each paste moves only the text
    // after it. Pasted text is not scanned again, so a colon inside a quoted value starts no
    // variable.
    for (auto it = variables.crbegin(); it != variables.crend(); ++it) {
        const TSQLParam *param = substitution(it->name);
        if (!param)
            continue;
        const QString value = ValueText(param->value);
        // An empty value passes this test, so a null substitution removes ":NAME" from the text.
        if (!IsLiteralList(value))
            continue; // bound as a parameter instead
        text.replace(it->position - 1, it->length, value);
    }
}

} // namespace QNSQLVariables
