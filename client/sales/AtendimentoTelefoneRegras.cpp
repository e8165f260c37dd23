/*
 * Holds the queries and checks behind the phone and contact dialogs, with no widget involved. For
 * the outdated phones, one query finds the short numbers, Retrato copies the rows before editing,
 * and ConfirmaTelefones later compares the edited rows with that copy, refusing them or writing
 * their change masks. The contact check works on plain texts and answers the first problem found.
 * Nothing here commits; the statements run in the transaction the caller passes.
 */
#include "client/sales/AtendimentoTelefoneRegras.h"

#include "platform/data/DataSet.h"
#include "platform/data/EditMask.h"
#include "platform/data/FbStatement.h"
#include "schema/CamposAlterados.h"

using namespace Qt::StringLiterals;

namespace AtendimentoTelefoneRegras {

namespace {

// Compared exactly, case included. The queries below repeat 'ATIVO' as a literal, so a change of
// value has to be made there too.
const QString Ativo = u"ATIVO"_s;
const QString Inativo = u"INATIVO"_s;

// Copies the current row into a map by field name, the form in which buildMask receives both the
// old and the new values.
QVariantMap valores(const DataSet &telefones)
{
    QVariantMap linha;
    for (const Field *field : telefones.fields())
        linha.insert(field->fieldName(), field->value());
    return linha;
}

// The refusal of one row, when its status is "ATIVO".
std::optional<QString> recusaDe(const QString &status, const QString &numero)
{
    // A row in any other status passes whatever its number, which lets the user retire a phone
    // that cannot be corrected.
    if (status != Ativo)
        return std::nullopt;
    const QString digitado = numero.trimmed();
    if (digitado.isEmpty())
        return u"O telefone informado não pode ser nulo!"_s;
    // Counts characters after trimming: 9 are refused, 10 pass.
    if (digitado.size() < 10)
        return u"O telefone "_s + EditMask(MascaraTelefone).editText(digitado)
            + u"deve possuir mais do que 10 digitos!"_s;
    return std::nullopt;
}

} // namespace

QString SqlValidaTelefone()
{
    // COALESCE gives a null number length 0, so it is listed; without it the comparison would
    // yield null and the row would be lost. CAMPOS_ALTERADOS is selected because ConfirmaTelefones
    // reads and writes it.
    return u"SELECT T.ID_TELEFONE, T.NUMERO, T.TP_TELEFONE, T.TP_STATUS, T.ID_ENDERECO, T.CAMPOS_ALTERADOS, "
           u"T.ID_SINCRONISMO FROM TELEFONE T JOIN ENDERECO E ON E.ID_ENDERECO = T.ID_ENDERECO "
           u"WHERE E.ID_PESSOA = :PID_PESSOA AND E.TP_STATUS = 'ATIVO' AND T.TP_STATUS = 'ATIVO' "
           u"AND CHAR_LENGTH(COALESCE(T.NUMERO, '')) < 10 ORDER BY T.ID_TELEFONE"_s;
}

QString SqlConsultaContato()
{
    // Phones and e-mails are joined independently, so their rows multiply: a contact with 2 phones
    // and 3 e-mails comes out 6 times. SELECTED has no column behind it and starts null in every
    // row.
    return u"SELECT C.ID_CONTATO, C.DS_NOME, T.NUMERO, M.DS_EMAIL, CAST(NULL AS VARCHAR(1)) AS SELECTED "
           u"FROM CLIENTE_CONTATO CC JOIN CONTATO C ON C.ID_CONTATO = CC.ID_CONTATO "
           u"JOIN TELEFONE T ON T.ID_CONTATO = C.ID_CONTATO LEFT JOIN ENDERECO_EMAIL M ON M.ID_CONTATO = C.ID_CONTATO "
           u"WHERE CC.ID_PESSOA = :PID_PESSOA ORDER BY C.DS_NOME, C.ID_CONTATO, T.ID_TELEFONE"_s;
}

QString SqlMotivoNaoVenda()
{
    // With a null :PID_ATENDIMENTO the comparison inside the subquery is never true, so NOT EXISTS
    // holds for each reason and the whole list comes back.
    return u"SELECT M.ID_MOTIVO, M.DS_MOTIVO, CAST(NULL AS VARCHAR(1)) AS SELECTED FROM MOTIVO_NAO_VENDA M "
           u"WHERE NOT EXISTS (SELECT 1 FROM ATENDIMENTO_MOTIVO_NVENDA A WHERE A.ID_MOTIVO = M.ID_MOTIVO "
           u"AND A.ID_ATENDIMENTO = :PID_ATENDIMENTO) ORDER BY M.DS_MOTIVO"_s;
}

// Runs the same query as the dialog, so that both agree on what counts as outdated; fetching one
// row is enough to answer.
bool ExisteTelefoneDesatualizado(FbTransaction &transacao, qint64 idPessoa)
{
    FbStatement consulta(transacao, SqlValidaTelefone());
    consulta.setInt64(u"PID_PESSOA", idPessoa);
    consulta.open();
    return consulta.fetch();
}

// Walks the whole set, so the caller's current row is lost: the cursor ends on the first row. The
// maps are keyed by ID_TELEFONE, which stays the same while number and status are edited.
TRetrato Retrato(DataSet &telefones)
{
    TRetrato retrato;
    telefones.first();
    while (!telefones.eof()) {
        retrato.insert(telefones.fieldByName(u"ID_TELEFONE").asLargeInt(), valores(telefones));
        telefones.next();
    }
    telefones.first();
    return retrato;
}

// The length condition is the exact complement of the one in SqlValidaTelefone (>= 10 against <
// 10). Change both together, or a phone could be counted twice or not at all.
int OutrosTelefonesAtivos(FbTransaction &transacao, qint64 idPessoa)
{
    FbStatement consulta(transacao,
                         u"SELECT COUNT(*) FROM TELEFONE T JOIN ENDERECO E ON E.ID_ENDERECO = T.ID_ENDERECO "
                         u"WHERE E.ID_PESSOA = :PID_PESSOA AND E.TP_STATUS = 'ATIVO' AND T.TP_STATUS = 'ATIVO' "
                         u"AND CHAR_LENGTH(COALESCE(T.NUMERO, '')) >= 10"_s);
    consulta.setInt64(u"PID_PESSOA", idPessoa);
    consulta.open();
    return consulta.fetch() ? int(consulta.getInt64(0)) : 0;
}

// Works in two passes over the rows: the first only reads and may refuse, the second writes the
// masks. The caller must have posted any row in edit beforehand.
std::optional<QString> ConfirmaTelefones(DataSet &telefones, const TRetrato &antes, int outrosAtivos)
{
    // Every row is checked before any is marked.
    bool algumAtivo = false;
    telefones.first();
    while (!telefones.eof()) {
        const QString status = telefones.fieldByName(u"TP_STATUS").asString();
        // Returning here leaves the cursor on the refused row.
        if (auto recusa = recusaDe(status, telefones.fieldByName(u"NUMERO").asString()))
            return recusa;
        algumAtivo = algumAtivo || status == Ativo;
        telefones.next();
    }
    // With one listed row switched to "INATIVO", an `outrosAtivos` of 0 is refused and 1 is
    // accepted. An "ATIVO" row found in the pass above is enough by itself.
    if (!algumAtivo && outrosAtivos == 0)
        return u"No mínimo um telefone deve estar com status ATIVO"_s;

    telefones.first();
    while (!telefones.eof()) {
        const QString status = telefones.fieldByName(u"TP_STATUS").asString();
        QString mascara;
        // "ATIVO" rows take a fixed mask, edited or not; "INATIVO" rows get one built from the
        // snapshot, the present values and the mask already stored. For any other status the mask
        // stays empty and the row is not written.
        if (status == Ativo)
            mascara = u"SNS"_s;
        else if (status == Inativo)
            mascara = CamposAlterados::buildMask(
                u"TELEFONE"_s, antes.value(telefones.fieldByName(u"ID_TELEFONE").asLargeInt()), valores(telefones),
                telefones.fieldByName(u"CAMPOS_ALTERADOS").value());
        if (!mascara.isEmpty()) {
            telefones.edit();
            telefones.fieldByName(u"CAMPOS_ALTERADOS").setAsString(mascara);
            telefones.post();
        }
        telefones.next();
    }
    return std::nullopt;
}

std::optional<TelefoneEmailRegras::TRecusa> VerificaContato(const QString &DS_NOME, const QString &NUMERO,
                                                            const QString &TP_TELEFONE, const QString &DS_EMAIL,
                                                            const QString &TP_FINALIDADE)
{
    using TelefoneEmailRegras::TRecusa;
    // The first failure wins, so the order of the tests decides which message appears and which
    // control takes the focus. Blank means empty after trimming; the e-mail's format is tested
    // only once it is known to be filled in.
    if (DS_NOME.trimmed().isEmpty())
        return TRecusa{ u"O nome do contato é obrigatório."_s, u"DS_NOME"_s };
    if (NUMERO.trimmed().isEmpty())
        return TRecusa{ u"Telefone deve ser preenchido."_s, u"NUMERO"_s };
    if (TP_TELEFONE.trimmed().isEmpty())
        return TRecusa{ u"Tipo do telefone deve ser preenchido."_s, u"TP_TELEFONE"_s };
    if (DS_EMAIL.trimmed().isEmpty())
        return TRecusa{ u"É obrigatório preencher o E-mail."_s, u"DS_EMAIL"_s };
    if (!TelefoneEmailRegras::EMailValido(DS_EMAIL))
        return TRecusa{ u"O E-mail informado é inválido."_s, u"DS_EMAIL"_s };
    if (TP_FINALIDADE.trimmed().isEmpty())
        return TRecusa{ u"Modalidade do e-mail deve ser preenchido."_s, u"TP_FINALIDADE"_s };
    // Each text within its column.
    const auto longo = [](const char16_t *nome, int tamanho, const QString &campo) {
        return TRecusa{ u"%1 deve ter no máximo %2 caracteres."_s.arg(QString::fromUtf16(nome)).arg(tamanho), campo };
    };
    // Lengths are taken from the untrimmed text, so outer spaces count: 250 characters pass and
    // 251 are refused.
    if (DS_NOME.size() > 250)
        return longo(u"O nome do contato", 250, u"DS_NOME"_s);
    if (NUMERO.size() > 250)
        return longo(u"O telefone", 250, u"NUMERO"_s);
    if (TP_TELEFONE.size() > 255)
        return longo(u"O tipo do telefone", 255, u"TP_TELEFONE"_s);
    if (DS_EMAIL.size() > 250)
        return longo(u"O e-mail", 250, u"DS_EMAIL"_s);
    if (TP_FINALIDADE.size() > 255)
        return longo(u"A modalidade do e-mail", 255, u"TP_FINALIDADE"_s);
    return std::nullopt;
}

} // namespace AtendimentoTelefoneRegras
