/*
 * Applies the register's rules on customers, addresses and contacts, and does the deletes that go
 * with them. A check returns the first refusal it meets as a message with the column to blame, or
 * nullopt when all is well, so the order of the tests decides which message the user sees. Address
 * and contact checks read only the values they are handed. The customer check also queries the
 * open transaction, so it sees rows posted there but not yet committed. The deletes run in that
 * same transaction, and RemoverCliente alone wraps its work in a savepoint.
 */
#include "client/backoffice/PessoaRegras.h"

#include "platform/data/DataSet.h"
#include "platform/data/FbError.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Savepoint.h"
#include "qn/utils/InscricaoEstadual.h"
#include "qn/utils/QNInscEstaduais.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PessoaRegras {

namespace {

constexpr int TamanhoTexto = 250; // the register's text columns

// Rules compare columns as text through here. A column absent from the map reaches
// FieldValue::toText as an invalid QVariant, because QVariantMap::value gives a default one for an
// unknown key.
QString texto(const QVariantMap &linha, const QString &coluna)
{
    return FieldValue::toText(linha.value(coluna));
}

// Blank means nothing left after trimming, so a column holding only spaces counts as not filled.
bool vazio(const QVariantMap &linha, const QString &coluna)
{
    return texto(linha, coluna).trimmed().isEmpty();
}

// `campo` is the column the message is about. It stays empty for refusals about a list, such as a
// missing phone, where no single field of the row is at fault.
std::optional<TRecusa> recusa(const QString &mensagem, const QString &campo = {})
{
    return TRecusa{ mensagem, campo };
}

// The first column of the first row of a query over one key; null when none.
QVariant valor(FbTransaction &transacao, const QString &sql, qint64 id)
{
    FbStatement consulta(transacao, sql);
    // The name is fixed, so a query passed to valor or existe must call its one parameter :ID,
    // whatever column it is compared with.
    consulta.setInt64(u"ID", id);
    consulta.open();
    return consulta.fetch() ? consulta.value(0) : QVariant();
}

// Works because the queries given to it select the literal 1: a found row yields a valid value
// whatever its columns hold, and no row yields the invalid QVariant of valor.
bool existe(FbTransaction &transacao, const QString &sql, qint64 id)
{
    return valor(transacao, sql, id).isValid();
}

// The documents of the person type come first, then the type itself, then the fields common to
// both types. An empty type enters neither branch and is caught by its own test after them.
std::optional<TRecusa> verificaDocumentos(FbTransaction &transacao, const QVariantMap &cliente)
{
    const QString tipo = texto(cliente, u"TP_CLIENTE"_s);
    if (tipo == u"JURIDICA") {
        const QString cnpj = texto(cliente, u"CNPJ"_s);
        if (cnpj.trimmed().isEmpty())
            return recusa(u"CNPJ é obrigatório."_s, u"CNPJ"_s);
        // Another customer with the same CNPJ; the customer's own row is not one.
        FbStatement outro(transacao,
                          u"SELECT FIRST 1 ID_PESSOA, RAZAO_SOCIAL FROM CLIENTE "
                          "WHERE CNPJ = :CNPJ AND ID_PESSOA <> :ID_PESSOA"_s);
        outro.setString(u"CNPJ", cnpj);
        outro.setValue(u"ID_PESSOA", cliente.value(u"ID_PESSOA"_s));
        outro.open();
        // The duplicate is looked for before the digits are judged, so a number that is both taken
        // and invalid is reported as taken, with the code and name of its holder.
        if (outro.fetch()) {
            // The name goes in by the last arg call, so a percent sign followed by a digit inside
            // it is not taken for a place marker.
            return recusa(u"O CNPJ informado está cadastrado para o cliente %1 - %2"_s.arg(outro.getInt64(0))
                              .arg(outro.getString(1)),
                          u"CNPJ"_s);
        }
        // The value must be the fourteen bare digits: isCNPJ answers false for a text with dots,
        // slash or dash, and the customer is refused.
        if (!isCNPJ(cnpj))
            return recusa(u"O CNPJ informado é inválido."_s, u"CNPJ"_s);
    } else if (tipo == u"FISICA") {
        // For FISICA the fields are asked in the order CPF, RG, sex, and the first blank one is
        // the one named.
        if (vazio(cliente, u"CPF"_s))
            return recusa(u"CPF é obrigatório."_s, u"CPF"_s);
        if (vazio(cliente, u"RG"_s))
            return recusa(u"RG é obrigatório"_s, u"RG"_s);
        if (vazio(cliente, u"TP_SEXO"_s))
            return recusa(u"Sexo é obrigatório."_s, u"TP_SEXO"_s);
    }
    if (tipo.isEmpty())
        return recusa(u"Tipo do Cliente é obrigatório."_s, u"TP_CLIENTE"_s);
    if (vazio(cliente, u"RAZAO_SOCIAL"_s))
        return recusa(u"Razão Social é obrigatório."_s, u"RAZAO_SOCIAL"_s);
    if (vazio(cliente, u"FANTASIA"_s))
        return recusa(u"É obrigatório preencher a Fantasia."_s, u"FANTASIA"_s);
    if (vazio(cliente, u"ID_RAMO_ATIVIDADE_INTERNO"_s))
        return recusa(u"É obrigatório escolher o ramo de atividade."_s, u"ID_RAMO_ATIVIDADE_INTERNO"_s);
    return std::nullopt;
}

// The selected address and contact.
std::optional<TRecusa> verificaAtuais(FbTransaction &transacao, qint64 idPessoa, qint64 idEndereco, qint64 idContato)
{
    // Addresses and contacts are first asked of the customer as a whole, and their phones and
    // e-mails then of the selected ones. A customer with addresses but none selected comes here
    // with id 0, so it is the phone query that finds nothing.
    if (!existe(transacao, u"SELECT FIRST 1 1 FROM ENDERECO WHERE ID_PESSOA = :ID"_s, idPessoa))
        return recusa(u"É obrigatório informar um Endereço."_s);
    if (!existe(transacao, u"SELECT FIRST 1 1 FROM TELEFONE WHERE ID_ENDERECO = :ID"_s, idEndereco))
        return recusa(u"É obrigatório informar um Telefone para o Endereço."_s);
    if (!existe(transacao, u"SELECT FIRST 1 1 FROM ENDERECO_EMAIL WHERE ID_ENDERECO = :ID"_s, idEndereco))
        return recusa(u"É obrigatório informar um E-mail para o Endereço."_s);
    // Asked after the general e-mail test so that the user can tell "no e-mail at all" from
    // "e-mails, but none for NFE".
    if (!existe(transacao, u"SELECT FIRST 1 1 FROM ENDERECO_EMAIL WHERE ID_ENDERECO = :ID AND TP_FINALIDADE = 'NFE'"_s,
                idEndereco))
        return recusa(u"É obrigatório informar um E-mail para o Endereço do tipo NFE."_s);
    if (!existe(transacao, u"SELECT FIRST 1 1 FROM CLIENTE_CONTATO WHERE ID_PESSOA = :ID"_s, idPessoa))
        return recusa(u"É obrigatório informar um Contato."_s);
    if (!existe(transacao, u"SELECT FIRST 1 1 FROM TELEFONE WHERE ID_CONTATO = :ID"_s, idContato))
        return recusa(u"É obrigatório informar um Telefone para o Contato."_s);
    return std::nullopt;
}

// Every address, in the grid's order, then every contact; counts the
// principal addresses.
std::optional<TRecusa> verificaListas(FbTransaction &transacao, qint64 idPessoa)
{
    // Each row brings its own phone and e-mail counts by subquery, so one pass over the addresses
    // is enough. Columns 2 and 3 below are these counts, and a new column placed before them would
    // shift the indexes.
    FbStatement enderecos(transacao,
                          u"SELECT E.DS_LOGRADOURO, E.BO_ENDERECO_PRINCIPAL, "
                          "(SELECT COUNT(*) FROM TELEFONE T WHERE T.ID_ENDERECO = E.ID_ENDERECO), "
                          "(SELECT COUNT(*) FROM ENDERECO_EMAIL M WHERE M.ID_ENDERECO = E.ID_ENDERECO) "
                          "FROM ENDERECO E WHERE E.ID_PESSOA = :ID ORDER BY E.ID_ENDERECO"_s);
    enderecos.setInt64(u"ID", idPessoa);
    enderecos.open();
    // Only counted during the loop and judged at the end, because a missing phone or e-mail, of an
    // address or a contact, is to be reported before a wrong number of principal addresses.
    int principais = 0;
    while (enderecos.fetch()) {
        // Either count at zero refuses the address, with one message for both cases: 2 phones and
        // 0 e-mails is refused just as 0 and 2 is.
        if (enderecos.getInt64(2) == 0 || enderecos.getInt64(3) == 0)
            return recusa(u"É obrigatório informar o telefone/e-mail para o endereço "_s + enderecos.getString(0));
        if (enderecos.getString(1) == u"S")
            ++principais;
    }
    // The query returns only contacts without a phone, so a single fetched row is already a
    // refusal. The order by ID_CONTATO makes the one with the lowest id the one named.
    FbStatement contatos(transacao,
                         u"SELECT C.DS_NOME FROM CLIENTE_CONTATO L JOIN CONTATO C ON C.ID_CONTATO = "
                         "L.ID_CONTATO WHERE L.ID_PESSOA = :ID AND NOT EXISTS (SELECT 1 FROM TELEFONE T "
                         "WHERE T.ID_CONTATO = C.ID_CONTATO) ORDER BY C.ID_CONTATO"_s);
    contatos.setInt64(u"ID", idPessoa);
    contatos.open();
    if (contatos.fetch())
        return recusa(u"É obrigatório informar o telefone para o contato "_s + contatos.getString(0));
    // With three addresses flagged S, N, S the count is 2 and the second test refuses; only a
    // count of exactly 1 passes both.
    if (principais == 0)
        return recusa(u"É obrigatório informar um Endereço como PRINCIPAL."_s);
    if (principais > 1)
        return recusa(u"O Cliente possui mais de um endereço definido como PRINCIPAL."_s);
    return std::nullopt;
}

} // namespace

// Keeps letters and digits one by one and drops the rest, so "12.345-x" gives "12345X". A text of
// punctuation alone gives an empty string, which goes on to the state's check like any other.
QString InscricaoParaVerificar(const QString &inscricao)
{
    QString lida;
    for (const QChar c : inscricao) {
        if (c.isLetterOrNumber())
            lida.append(c.toUpper());
    }
    return lida;
}

bool isCNPJ(const QString &cnpj)
{
    // The digits are compared with '0' to '9' because QChar::isDigit also accepts the decimal
    // digits of other scripts. This test comes first, so IsValidCNPJ is handed only fourteen plain
    // digits.
    if (cnpj.size() != 14 || !std::all_of(cnpj.begin(), cnpj.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    return QNInscEstaduais::IsValidCNPJ(cnpj);
}

// The table is walked from the top and its order is the order of the refusals: with CEP and BAIRRO
// both blank, CEP is the one named. The lengths are looked at only once all seven columns are
// filled.
std::optional<TRecusa> VerificaEnderecoObrigatorios(const QVariantMap &endereco)
{
    static const std::pair<QString, QString> obrigatorios[] = {
        { u"CEP"_s, u"CEP é obrigatório."_s },
        { u"ID_TPLOGRADOURO"_s, u"O Tipo de Logradouro é obrigatório."_s },
        { u"DS_LOGRADOURO"_s, u"É obrigatório preencher o Logradouro."_s },
        { u"NR_LOGRADOURO"_s, u"É obrigatório informar o Nr. Logradouro ou preencher como S/N"_s },
        { u"CODCID"_s, u"É obrigatório preencher a Cidade do Endereço."_s },
        { u"INSC_ESTADUAL"_s, u"É obrigatório informar a inscrição estadual ou preencher como ISENTO."_s },
        { u"BAIRRO"_s, u"Bairro é obrigatório."_s },
    };
    for (const auto &[coluna, mensagem] : obrigatorios) {
        if (vazio(endereco, coluna))
            return recusa(mensagem, coluna);
    }
    return VerificaEnderecoTextos(endereco);
}

std::optional<TRecusa> VerificaInscricaoEstadual(const QString &inscricao, const QString &estado,
                                                 const QString &logradouro)
{
    // The validator can say no in two ways, by returning false or by raising Exception. Both fall
    // through to the same refusal below, so a registration of the wrong length does not reach the
    // caller as an error.
    try {
        if (InscricaoEstadual::ValidarInscricaoEstadual(InscricaoParaVerificar(inscricao), estado))
            return std::nullopt;
    } catch (const Exception &) {
        // a length the state does not take
    }
    return recusa(u"A inscrição estadual do endereço %1 não é válida para o estado %2."_s.arg(logradouro, estado),
                  u"INSC_ESTADUAL"_s);
}

// Blank texts pass here, since only the size is judged. That lets callers use it for addresses in
// which some of these columns may be left empty.
std::optional<TRecusa> VerificaEnderecoTextos(const QVariantMap &endereco)
{
    // The second text of each pair is the caption shown to the user, while the first is the column
    // returned with the refusal.
    static const std::pair<QString, QString> textos[] = {
        { u"DS_LOGRADOURO"_s, u"Logradouro"_s },
        { u"NR_LOGRADOURO"_s, u"N.º"_s },
        { u"COMPLEMENTO"_s, u"Complemento"_s },
        { u"BAIRRO"_s, u"Bairro"_s },
        { u"CEP"_s, u"CEP"_s },
        { u"INSC_ESTADUAL"_s, u"Insc. Estadual"_s },
        { u"INSC_SUFRAMA"_s, u"Insc. Suframa"_s },
        { u"CNPJ_ENTREGA"_s, u"CNPJ Entrega"_s },
        { u"CPF_ENTREGA"_s, u"CPF Entrega"_s },
        { u"CEI"_s, u"CEI"_s },
    };
    for (const auto &[coluna, legenda] : textos) {
        // The size is taken untrimmed, as the text would be stored: 250 characters pass, 251 are
        // refused, and trailing spaces count.
        if (texto(endereco, coluna).size() > TamanhoTexto)
            return recusa(u"O campo \"%1\" aceita no máximo %2 caracteres."_s.arg(legenda).arg(TamanhoTexto), coluna);
    }
    return std::nullopt;
}

std::optional<TRecusa> VerificaEnderecoTipos(const QVariantMap &endereco, const QString &TP_CLIENTE)
{
    static const QStringList tipos
        = { u"BO_ENDERECO_PRINCIPAL"_s, u"BO_ENDERECO_FATURAMENTO"_s,     u"BO_ENDERECO_ENTREGA"_s,
            u"BO_ENDERECO_COBRANCA"_s,  u"BO_ENDERECO_CORRESPONDENCIA"_s, u"BO_ENDERECO_RETIRADA"_s };
    // A flag counts as ticked only when it reads exactly "S"; a null flag and any other text are
    // both unticked.
    if (std::none_of(tipos.begin(), tipos.end(), [&](const QString &tipo) { return texto(endereco, tipo) == u"S"; }))
        return recusa(u"É obrigatório informar pelo menos um Tipo para o Endereço."_s, u"BO_ENDERECO_PRINCIPAL"_s);
    // The delivery document is asked only when the delivery flag is ticked: CPF_ENTREGA for
    // FISICA, CNPJ_ENTREGA for JURIDICA. An address without that flag may leave both blank.
    const bool entrega = texto(endereco, u"BO_ENDERECO_ENTREGA"_s) == u"S";
    if (entrega && TP_CLIENTE == u"FISICA" && vazio(endereco, u"CPF_ENTREGA"_s))
        return recusa(u"Informar CPF para endereço de entrega."_s, u"CPF_ENTREGA"_s);
    if (entrega && TP_CLIENTE == u"JURIDICA" && vazio(endereco, u"CNPJ_ENTREGA"_s))
        return recusa(u"Informar CNPJ para endereço de entrega."_s, u"CNPJ_ENTREGA"_s);
    // The number and its date must be both present or both absent. Each of the two mixed cases
    // names the column that is still missing, so the user is sent to the field to fill.
    const bool suframa = !vazio(endereco, u"INSC_SUFRAMA"_s);
    const bool validade = !FieldValue::isNull(endereco.value(u"DT_VALIDADE_SUFRAMA"_s));
    if (suframa && !validade)
        return recusa(u"A Insc. Suframa possui valor. A data de validade do suframa é obrigatório."_s,
                      u"DT_VALIDADE_SUFRAMA"_s);
    if (!suframa && validade)
        return recusa(u"A data de validade do suframa possui valor. É obrigatório informar a Insc. Suframa."_s,
                      u"INSC_SUFRAMA"_s);
    return std::nullopt;
}

std::optional<TRecusa> VerificaContato(const QString &DS_NOME)
{
    // Blankness is judged on the trimmed name but the limit below on the whole text, so leading
    // and trailing spaces count towards the 250.
    if (DS_NOME.trimmed().isEmpty())
        return recusa(u"O nome do contato é obrigatório."_s, u"DS_NOME"_s);
    if (DS_NOME.size() > TamanhoTexto)
        return recusa(u"O campo \"Nome\" aceita no máximo %1 caracteres."_s.arg(TamanhoTexto), u"DS_NOME"_s);
    return std::nullopt;
}

// Three stages, each run only when the one before found nothing: the customer's own fields, the
// selected address and contact, then the whole lists. The last two need ID_PESSOA, which is read
// from the same map.
std::optional<TRecusa> VerificaCliente(FbTransaction &transacao, const QVariantMap &cliente, qint64 idEnderecoAtual,
                                       qint64 idContatoAtual)
{
    if (auto falha = verificaDocumentos(transacao, cliente))
        return falha;
    const qint64 idPessoa = cliente.value(u"ID_PESSOA"_s).toLongLong();
    if (auto falha = verificaAtuais(transacao, idPessoa, idEnderecoAtual, idContatoAtual))
        return falha;
    return verificaListas(transacao, idPessoa);
}

QVariantMap CopiaImpostosCidade(FbTransaction &transacao, qint64 idPessoa)
{
    // The inner join means that a principal address whose city is not found in CIDADE gives no
    // row, the same outcome as having no principal address. Callers must be ready for an empty map
    // in both cases.
    FbStatement cidade(transacao,
                       u"SELECT FIRST 1 C.BO_DESCONTO_ICMS, C.BO_DESCONTO_PISCOFINS, "
                       "C.BO_CALCULA_ICMS_SUBST FROM ENDERECO E JOIN CIDADE C ON C.CODCID = E.CODCID "
                       "WHERE E.ID_PESSOA = :ID AND E.BO_ENDERECO_PRINCIPAL = 'S'"_s);
    cidade.setInt64(u"ID", idPessoa);
    cidade.open();
    if (!cidade.fetch())
        return {};
    // The keys are renamed for the customer's row: BO_DESCONTO_ICMS of the city becomes
    // BO_POSSUI_DESCONTO_ICMS, and so with PISCOFINS, while BO_CALCULA_ICMS_SUBST has the same
    // name in both. The values follow the order of the select list.
    return { { u"BO_POSSUI_DESCONTO_ICMS"_s, cidade.value(0) },
             { u"BO_POSSUI_DESCONTO_PISCOFINS"_s, cidade.value(1) },
             { u"BO_CALCULA_ICMS_SUBST"_s, cidade.value(2) } };
}

QVariant PedidoDoEndereco(FbTransaction &transacao, qint64 idEndereco)
{
    // There is no ORDER BY, so when several orders use the address, which of them is returned is
    // not defined.
    return valor(transacao, u"SELECT FIRST 1 NR_PEDIDO FROM PEDIDO WHERE ID_ENDERECO_LOCAL_ENTREGA = :ID"_s,
                 idEndereco);
}

QVariant AtendimentoDoContato(FbTransaction &transacao, qint64 idContato)
{
    return valor(transacao, u"SELECT FIRST 1 ID_ATENDIMENTO FROM ATENDIMENTO WHERE ID_CONTATO = :ID"_s, idContato);
}

namespace {

// Runs the commands in list order, each bound to the same :ID. An exception leaves the later ones
// unrun and the earlier deletes pending in the transaction, for the caller to roll back or keep.
void executar(FbTransaction &transacao, const QStringList &comandos, qint64 id)
{
    for (const QString &sql : comandos) {
        FbStatement comando(transacao, sql);
        comando.setInt64(u"ID", id);
        comando.execute();
    }
}

} // namespace

void ExcluirListasEndereco(FbTransaction &transacao, qint64 idEndereco)
{
    executar(
        transacao,
        { u"DELETE FROM TELEFONE WHERE ID_ENDERECO = :ID"_s, u"DELETE FROM ENDERECO_EMAIL WHERE ID_ENDERECO = :ID"_s },
        idEndereco);
}

// Every command goes by ID_CONTATO, so the contact loses its links to all customers and not just
// to the one being edited. The CONTATO row itself is not touched here.
void ExcluirListasContato(FbTransaction &transacao, qint64 idContato)
{
    executar(transacao,
             { u"DELETE FROM CLIENTE_CONTATO WHERE ID_CONTATO = :ID"_s,
               u"DELETE FROM TELEFONE WHERE ID_CONTATO = :ID"_s,
               u"DELETE FROM ENDERECO_EMAIL WHERE ID_CONTATO = :ID"_s },
             idContato);
}

TPainelSituacao PainelSituacao(TSituacao situacao, const QString &valor)
{
    constexpr qint64 branco = 0xFFFFFF, preto = 0x000000, amarelo = 0xFFFF00, verde = 0x6B8E23, fundo = 0xBBD0EA;
    constexpr qint64 cinza = TPainelSituacao::CinzaTexto;
    // Kept as plain pointers and numbers so that the table can be constexpr, which a QString
    // member would not allow.
    struct TLinha
    {
        TSituacao situacao;
        const char16_t *valor;
        const char16_t *texto; // null: the value itself
        qint64 corTexto;
        qint64 corFundo;
    };
    static constexpr TLinha tabela[] = {
        { TSituacao::Fiscal, u"HABILITADO", nullptr, branco, verde },
        { TSituacao::Fiscal, u"NAO_HABILITADO", u"NÃO HABILITADO", branco, 0xFF4500 },
        { TSituacao::Fiscal, u"INAPTA", nullptr, amarelo, cinza },
        { TSituacao::Comercial, u"ATIVO", nullptr, branco, verde },
        { TSituacao::Comercial, u"ATIVO_SEM_COMPRAS", u"ATIVO SEM COMPRAS", preto, 0xFFD700 },
        { TSituacao::Comercial, u"NOVO", nullptr, branco, 0xA52A2A },
        { TSituacao::Comercial, u"INATIVO", nullptr, amarelo, 0xFF4500 },
        { TSituacao::Comercial, u"DESABILITADO", nullptr, amarelo, cinza },
        { TSituacao::Comercial, u"REATIVADO", nullptr, preto, 0x00FF00 },
        { TSituacao::Comercial, u"EM_REATIVACAO", u"EM REATIVAÇÃO", preto, 0x00FFFF },
        { TSituacao::Credito, u"LIBERADO", nullptr, branco, verde },
    };
    // Both the situation and the value must match, exactly and with case. Comercial with
    // "ATIVO_SEM_COMPRAS" gives "ATIVO SEM COMPRAS" in black on 0xFFD700; Fiscal with that same
    // value matches nothing.
    for (const TLinha &linha : tabela) {
        if (linha.situacao == situacao && valor == QStringView(linha.valor))
            return { linha.texto ? QString::fromUtf16(linha.texto) : valor, linha.corTexto, linha.corFundo };
    }
    // A value outside the table, an empty one included, gives no caption on the neutral
    // background. Even then the text colour is set by the situation: white for Fiscal, yellow for
    // the others.
    return { QString(), situacao == TSituacao::Fiscal ? branco : amarelo, fundo };
}

std::optional<TCorStatus> CorStatus(const QString &valor)
{
    // The comparison is exact, so "Ativo" or "ATIVO " gets no colours.
    if (valor == u"ATIVO")
        return TCorStatus{ 0xFFFFFF, 0x2D7A57 };
    if (valor == u"INATIVO")
        return TCorStatus{ 0xFFFFFF, 0xF83838 };
    return std::nullopt;
}

bool PossuiAtendimento(FbTransaction &transacao, qint64 idPessoa)
{
    return existe(transacao, u"SELECT FIRST 1 1 FROM ATENDIMENTO WHERE ID_PESSOA = :ID"_s, idPessoa);
}

// The order of the steps matters, as the contacts and addresses are found through rows that are
// themselves deleted. The links in CLIENTE_CONTATO must outlast the three contact steps, and the
// ENDERECO rows must outlast their phones and e-mails; deleted earlier, they would leave the
// subqueries empty and the dependent rows behind.
void RemoverCliente(FbTransaction &transacao, qint64 idPessoa)
{
    static const QString contatos = u"(SELECT ID_CONTATO FROM CLIENTE_CONTATO WHERE ID_PESSOA = :ID)"_s;
    static const QString enderecos = u"(SELECT ID_ENDERECO FROM ENDERECO WHERE ID_PESSOA = :ID)"_s;
    const struct
    {
        // What the step deletes, worded with its article to fit after "excluir" in the error
        // message.
        QString lista;
        QString sql;
    } passos[] = {
        { u"os telefones dos contatos"_s, u"DELETE FROM TELEFONE WHERE ID_CONTATO IN "_s + contatos },
        { u"os e-mails dos contatos"_s, u"DELETE FROM ENDERECO_EMAIL WHERE ID_CONTATO IN "_s + contatos },
        { u"os contatos"_s, u"DELETE FROM CONTATO WHERE ID_CONTATO IN "_s + contatos },
        { u"os vínculos dos contatos"_s, u"DELETE FROM CLIENTE_CONTATO WHERE ID_PESSOA = :ID"_s },
        { u"os telefones dos endereços"_s, u"DELETE FROM TELEFONE WHERE ID_ENDERECO IN "_s + enderecos },
        { u"os e-mails dos endereços"_s, u"DELETE FROM ENDERECO_EMAIL WHERE ID_ENDERECO IN "_s + enderecos },
        { u"os endereços"_s, u"DELETE FROM ENDERECO WHERE ID_PESSOA = :ID"_s },
        { u"o registro de envio do cliente"_s, u"DELETE FROM CLIENTE_NAO_ENVIADO WHERE ID_PESSOA = :ID"_s },
        { u"o cliente"_s, u"DELETE FROM CLIENTE WHERE ID_PESSOA = :ID"_s },
    };
    // Set before the first delete, so that the rollback below undoes these steps without touching
    // what the transaction had done earlier.
    Savepoint ponto(transacao, u"REMOVER_CLIENTE"_s);
    // Declared outside the try so that the catch can still read which step was running.
    QString lista;
    try {
        for (const auto &passo : passos) {
            lista = passo.lista;
            FbStatement excluir(transacao, passo.sql);
            excluir.setInt64(u"ID", idPessoa);
            excluir.execute();
        }
        ponto.commitRetaining();
    } catch (const Exception &erro) {
        // The rollback comes before the new exception is thrown, so the caller receives the error
        // with the customer's rows already back in place.
        ponto.rollback();
        // A database error carries the engine's own text, which is preferred; any other Exception
        // contributes its ordinary message.
        const auto *banco = dynamic_cast<const FbError *>(&erro);
        throw Exception(u"Não foi possível excluir %1; o cliente não foi excluído.\n%2"_s.arg(
            lista, banco ? banco->engineText() : erro.message()));
    }
}

} // namespace PessoaRegras
