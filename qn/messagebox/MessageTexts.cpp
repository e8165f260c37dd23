/*
 * Turns raw error texts into sentences a user can read. There are two ways in: RetiraMensagem has
 * only a text and looks for the engine's layout and known phrases in it, while MensagemErro starts
 * from the typed FbError. Both describe an engine error as an EngineRefusal and let sentence word
 * it, unless raisedMessage finds a message written for the user. The one state kept between calls
 * is the caption lookup set by SetTableCaptions.
 */
#include "qn/messagebox/MessageTexts.h"

#include "platform/Exception.h"
#include "platform/data/FbError.h"
#include "qn/utils/QNFunctions.h"

#include <QRegularExpression>

#include <algorithm>

namespace QNMessageDlg {

namespace {

// Changes only a to z, so accented letters stay as they are and the length never changes. Enough
// for finding the English phrases RetiraMensagem looks for.
QString asciiUpper(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}

TableCaptions &tableCaptions()
{
    // Built on first use, so SetTableCaptions works even when called during static initialisation.
    static TableCaptions captions;
    return captions;
}

QString tableCaption(const QString &table)
{
    const QString caption = tableCaptions() ? tableCaptions()(table) : QString();
    return caption.isEmpty() ? table : caption;
}

// What the engine refused, as far as its codes and text tell.
struct EngineRefusal
{
    enum Kind { Duplicate, Reference, Conflict, Overflow, Truncation, Other } kind = Other;
    // The engine's own name for the table; sentence puts the caption in its place. An empty table,
    // field or limit means unknown and selects a more general wording.
    QString table;
    QString field;
    QString limit;
};

// The first match wins. The text is lowered once, so the phrases compared here must be written in
// lower case.
EngineRefusal::Kind kindOfText(const QString &engineText)
{
    const QString text = engineText.toLower();
    if (text.contains(u"violation of primary or unique key") || text.contains(u"attempt to store duplicate value"))
        return EngineRefusal::Duplicate;
    if (text.contains(u"violation of foreign key"))
        return EngineRefusal::Reference;
    if (text.contains(u"update conflicts with concurrent update") || text.contains(u"deadlock")
        || text.contains(u"lock conflict") || text.contains(u"lock time-out"))
        return EngineRefusal::Conflict;
    // Must come before the overflow test: Firebird heads both errors with "arithmetic exception,
    // numeric overflow, or string truncation", so a text too long for its column would otherwise
    // be reported as a number out of range.
    if (text.contains(u"string right truncation"))
        return EngineRefusal::Truncation;
    if (text.contains(u"numeric value is out of range") || text.contains(u"numeric overflow")
        || text.contains(u"integer overflow"))
        return EngineRefusal::Overflow;
    return EngineRefusal::Other;
}

// Needs the engine's text in its original case: on table "PEDIDO" gives PEDIDO. Without a match
// the capture is empty, which sentence takes as an unknown table.
QString tableOfText(const QString &engineText)
{
    static const QRegularExpression named(QStringLiteral("on table \"([^\"]+)\""));
    return named.match(engineText).captured(1);
}

QString sentence(const EngineRefusal &refusal)
{
    switch (refusal.kind) {
    case EngineRefusal::Duplicate:
        return refusal.table.isEmpty()
            ? RegistroJaCadastrado()
            : QStringLiteral("Registro já cadastrado em \"%1\".").arg(tableCaption(refusal.table));
    case EngineRefusal::Reference:
        return refusal.table.isEmpty()
            ? QStringLiteral("O registro está ligado a outro que não existe, ou que ainda o usa.")
            : QStringLiteral("O registro de \"%1\" está ligado a outro que não existe, ou que ainda o usa.")
                  .arg(tableCaption(refusal.table));
    case EngineRefusal::Conflict:
        return RegistroAlterado();
    case EngineRefusal::Overflow:
        // The field is tested before the limit, so a limit known without its field is left out of
        // the sentence.
        if (refusal.field.isEmpty())
            return QStringLiteral("Um valor passa do limite que o banco de dados aceita.");
        if (refusal.limit.isEmpty())
            return QStringLiteral("O valor do campo \"%1\" passa do limite que o banco de dados aceita.")
                .arg(refusal.field);
        // Both values go in through one arg call, so a "%2" inside a field's caption is not taken
        // for the place of the limit.
        return QStringLiteral("O valor do campo \"%1\" passa do limite de %2.").arg(refusal.field, refusal.limit);
    case EngineRefusal::Truncation:
        if (refusal.field.isEmpty())
            return QStringLiteral("Um texto passa do tamanho que o banco de dados aceita.");
        if (refusal.limit.isEmpty())
            return QStringLiteral("O texto do campo \"%1\" passa do tamanho que o banco de dados aceita.")
                .arg(refusal.field);
        return QStringLiteral("O campo \"%1\" aceita até %2 caracteres.").arg(refusal.field, refusal.limit);
    case EngineRefusal::Other:
        break;
    }
    return QStringLiteral("O banco de dados recusou a operação.");
}

// The message of an exception a trigger or procedure raised: written for
// the user, so shown as it is. Empty for any other engine text.
QString raisedMessage(const QString &engineText)
{
    // Expects three lines: the number, the exception's name, the message. "exception 7", "-
    // E_SALDO", "- Saldo insuficiente" gives "Saldo insuficiente"; lines after the third are
    // dropped.
    static const QRegularExpression raised(
        QStringLiteral("^exception \\d+\\s*\\n-?\\s*[A-Za-z0-9_$]+\\s*\\n-?\\s*([^\\n]+)"));
    const QString message = raised.match(engineText.trimmed()).captured(1).trimmed();
    // An exception raised without a message has the engine's "At trigger ..." or "At procedure
    // ..." line in third place; that is a location, not something to show.
    return message.startsWith(QLatin1String("At ")) ? QString() : message;
}

// The engine's message inside the error layout, or an empty text when the
// text has no such layout.
QString engineMessageOf(const QString &text)
{
    static const QString message = QStringLiteral("ISC ERROR MESSAGE:");
    const qsizetype at = text.indexOf(message);
    if (at < 0)
        return {};
    const qsizetype start = at + message.size();
    // Searched from the end of the marker, so the same word earlier in the text does not count.
    // Without a statement the message runs to the end of the text.
    const qsizetype end = text.indexOf(QStringLiteral("STATEMENT:"), start);
    return text.mid(start, end >= 0 ? end - start : -1).trimmed();
}

} // namespace

void SetTableCaptions(TableCaptions captions)
{
    // Replaces the earlier lookup; an empty function brings back the plain table names.
    tableCaptions() = std::move(captions);
}

QString DetalheMensagem(const QString &msg)
{
    // A marker with nothing after it counts as no layout, the same test RetiraMensagem makes, so a
    // detail is given exactly when the engine's text was replaced by a sentence.
    return engineMessageOf(msg).isEmpty() ? QString() : msg;
}

QString LinhasMensagem(const QString &msg)
{
    if (!msg.contains(u'\r'))
        return msg;
    // CR LF pairs go first; the other way round each pair would become two line breaks.
    // "a\r\nb\rc" becomes "a\nb\nc".
    return QString(msg).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

bool DetalheAcrescenta(const QString &msg, const QString &detail)
{
    static const QRegularExpression between(QStringLiteral("[^\\p{L}\\p{N}]+"));
    // Compared as ordered lists of letters and digits: "Registro já cadastrado" and "REGISTRO, já
    // cadastrado!" are equal. One word more, one less or another order makes the detail worth
    // showing.
    const auto words = [](const QString &text) { return text.toCaseFolded().split(between, Qt::SkipEmptyParts); };
    return !detail.trimmed().isEmpty() && words(detail) != words(msg);
}

QString RetiraMensagem(const QString &msg)
{
    if (const QString engine = engineMessageOf(msg); !engine.isEmpty()) {
        // What the caller said before the engine's text stays.
        const qsizetype layout = msg.indexOf(QLatin1String("ISC ERROR"));
        const QString before = msg.left(std::max<qsizetype>(layout, 0)).trimmed();
        const QString raised = raisedMessage(engine);
        // Field and limit stay empty because they are not read from the text, so overflow and
        // truncation get their general sentences here.
        const QString said = raised.isEmpty() ? sentence({ kindOfText(engine), tableOfText(engine), {}, {} }) : raised;
        return before.isEmpty() ? said : before + u' ' + said;
    }
    QString text = msg;
    // Taken out before the phrase tests, so a text that matches none of them is still returned
    // without its prefix.
    for (const char *prefix : { "ORA-20001: ", "ORA-20002: ", "ORA-20005: " })
        text = QNFunctions::SearchAndReplace(text, QLatin1String(prefix), QString());

    // Used for the search only; an unmatched text is returned in its own case. A match replaces
    // the whole message, not just the phrase.
    const QString upper = asciiUpper(text);
    if (upper.contains(QLatin1String("ANOTHER USER CHANGED THE RECORD")))
        return RegistroAlterado();
    if (upper.contains(QLatin1String("RECORD/KEY DELETED")))
        return RegistroExcluido();
    if (upper.contains(QLatin1String("KEY VIOLATION")))
        return RegistroJaCadastrado();
    return text;
}

QString RegistroAlterado()
{
    return QStringLiteral(
        "As alterações foram Rejeitadas. Outro Usuário acabou de efetuar alterações neste registro !");
}

QString RegistroExcluido()
{
    return QStringLiteral("Registro atual foi excluído por outro usuário !");
}

QString RegistroJaCadastrado()
{
    return QStringLiteral("Registro já cadastrado");
}

QString MensagemErro(const Exception &error)
{
    // The pointer form of the cast gives null for any other exception instead of throwing; such an
    // error has only its message to go by.
    const auto *engine = dynamic_cast<const FbError *>(&error);
    if (!engine)
        return RetiraMensagem(error.message());
    // The column's name stands in for a missing caption. The kind is filled in below.
    EngineRefusal refusal{ EngineRefusal::Other, engine->table(),
                           engine->caption().isEmpty() ? engine->column() : engine->caption(), engine->limit() };
    switch (engine->kind()) {
    case FbError::Kind::UniqueViolation:
        refusal.kind = EngineRefusal::Duplicate;
        break;
    case FbError::Kind::ForeignKeyViolation:
        refusal.kind = EngineRefusal::Reference;
        break;
    case FbError::Kind::LockConflict:
    case FbError::Kind::RecordChanged:
        refusal.kind = EngineRefusal::Conflict;
        break;
    case FbError::Kind::Other:
        // Only an error without a more exact kind is searched for a raised message. It still
        // passes through RetiraMensagem, which strips prefixes inside it.
        if (const QString raised = raisedMessage(engine->engineText()); !raised.isEmpty())
            return RetiraMensagem(raised);
        // Last resort: the kind is taken from the engine's words, while table, field and limit
        // remain those of the FbError.
        refusal.kind = kindOfText(engine->engineText());
        break;
    }
    return sentence(refusal);
}

} // namespace QNMessageDlg
