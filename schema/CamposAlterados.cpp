/*
 * Keeps a mask of changed columns on each synchronised row and decides whether a saved row must be
 * sent. On a save, applyMaskOnSave collects the old and new values of the tracked columns,
 * buildMask turns them into one "S" or "N" per column, and a new flag or another changed column
 * that is sent marks the row as pending. Flags add up from save to save until something clears the
 * mask. CancelarAlteracoes does that for one person and makes both tables load again.
 */
#include "schema/CamposAlterados.h"

#include "schema/EscritaSincronizada.h"
#include "schema/EstadoSincronismo.h"
#include "schema/TabelasSincronismo.h"

#include "platform/data/DataSet.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Savepoint.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace CamposAlterados {

namespace {

using enum TTipoCampo;

// A column's place in its list is its place in the stored mask. Inserting, removing or reordering
// entries would make masks already stored point at other columns, while a column added at the end
// reads as "N" in them. The table names must be in capitals, because the lookup converts its
// argument. The list is built once, and CamposRastreados hands out references into it.
const QHash<QString, QList<TCampoRastreado>> &tabelas()
{
    static const QHash<QString, QList<TCampoRastreado>> lista{
        { QStringLiteral("CLIENTE"),
          {
              { QStringLiteral("RAZAO_SOCIAL"), Texto },
              { QStringLiteral("FANTASIA"), Texto },
              { QStringLiteral("DT_FUNDACAO"), DataHora },
              { QStringLiteral("AREA_FISICA_COMERCIAL"), Valor },
              { QStringLiteral("AREA_FISICA_ESTOQUE"), Valor },
              { QStringLiteral("VL_CAPITAL"), Valor },
              { QStringLiteral("VL_RECEITA_ANUAL"), Valor },
              { QStringLiteral("NR_FUNCIONARIOS"), Valor },
              { QStringLiteral("ID_RAMO_ATIVIDADE_INTERNO"), Inteiro },
              { QStringLiteral("BO_CONSUMIDOR_FINAL"), Texto },
              { QStringLiteral("BO_MICROEMPREENDEDOR"), Texto },
          } },
        { QStringLiteral("ENDERECO"),
          {
              { QStringLiteral("ID_TPLOGRADOURO"), Inteiro },
              { QStringLiteral("DS_LOGRADOURO"), Texto },
              { QStringLiteral("NR_LOGRADOURO"), Texto },
              { QStringLiteral("COMPLEMENTO"), Texto },
              { QStringLiteral("BAIRRO"), Texto },
              { QStringLiteral("CODCID"), Texto },
              { QStringLiteral("CEP"), Texto },
              { QStringLiteral("BO_ENDERECO_COBRANCA"), Texto },
              { QStringLiteral("BO_ENDERECO_ENTREGA"), Texto },
              { QStringLiteral("BO_ENDERECO_PRINCIPAL"), Texto },
              { QStringLiteral("BO_ENDERECO_RETIRADA"), Texto },
              { QStringLiteral("BO_ENDERECO_FATURAMENTO"), Texto },
              { QStringLiteral("BO_ENDERECO_CORRESPONDENCIA"), Texto },
              { QStringLiteral("CNPJ_ENTREGA"), Texto },
              { QStringLiteral("CPF_ENTREGA"), Texto },
              { QStringLiteral("CEI"), Texto },
          } },
        { QStringLiteral("TELEFONE"),
          {
              { QStringLiteral("NUMERO"), Texto },
              { QStringLiteral("TP_TELEFONE"), Texto },
              { QStringLiteral("TP_STATUS"), Texto },
          } },
        { QStringLiteral("ENDERECO_EMAIL"),
          {
              { QStringLiteral("DS_EMAIL"), Texto },
              { QStringLiteral("TP_FINALIDADE"), Texto },
              { QStringLiteral("TP_STATUS"), Texto },
          } },
        { QStringLiteral("CONTATO"), { { QStringLiteral("DS_NOME"), Texto } } },
    };
    return lista;
}

// Null and empty text count as the same here, so clearing a text that was already null is no
// change.
bool vazio(const QVariant &valor)
{
    return FieldValue::isNull(valor) || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty());
}

// The value as the column's kind holds it; null when it cannot be read so.
QVariant normalizado(const QVariant &valor, TTipoCampo tipo)
{
    // Indexed by the number of the TTipoCampo value, so the order here must follow that
    // enumeration.
    static constexpr FieldType tipos[]{ FieldType::String, FieldType::LargeInt, FieldType::DateTime, FieldType::Float };
    const FieldType tipoCampo = tipos[int(tipo)];
    return FieldValue::convert(valor, tipoCampo, 0).value_or(QVariant());
}

// Compares by the column's kind, and null is not treated alike in each. A Valor column going from
// null to 0 is unchanged, while an Inteiro column doing the same is changed; from 0 to null, both
// are unchanged.
bool alterado(const QVariant &antes, const QVariant &agora, TTipoCampo tipo)
{
    if (vazio(antes) && vazio(agora))
        return false;
    if (tipo == Valor) {
        // Null stands for 0 on both sides. This branch must come before the null test below, which
        // would report null to 0 as a change.
        const auto numero = [](const QVariant &v) { return vazio(v) ? 0.0 : normalizado(v, Valor).toDouble(); };
        return numero(antes) != numero(agora);
    }
    // The new value is not empty at this point, since two empty values have already returned, so a
    // null old value means the column was filled in.
    if (FieldValue::isNull(antes))
        return true;
    if (tipo == Texto)
        return FieldValue::toText(antes) != FieldValue::toText(agora);
    if (tipo == Inteiro) {
        // An old value that is empty text rather than null gets past the test above and is read as
        // 0 here.
        const auto inteiro
            = [](const QVariant &v) { return vazio(v) ? qint64(0) : normalizado(v, Inteiro).toLongLong(); };
        return inteiro(antes) != inteiro(agora);
    }
    // A null date reads as day 0.
    const auto data = [](const QVariant &v) {
        return vazio(v) ? QDateTime(QDate(1899, 12, 30), QTime(0, 0)) : normalizado(v, DataHora).toDateTime();
    };
    return data(antes) != data(agora);
}

// A column the synchronisation sends with the row: one of the table's own
// (a joined city's name is not), or, in a dataset not read from the table,
// one the catalogue sends; the marker and the mask aside.
bool colunaEnviada(const Field &campo, const QString &tabela)
{
    // Calculated and lookup fields have no column to send, so they cannot make a row pending.
    if (campo.fieldKind() != FieldKind::Data)
        return false;
    const QString &nome = campo.fieldName();
    if (nome == u"ID_SINCRONISMO" || nome == u"CAMPOS_ALTERADOS")
        return false;
    // The origin starts with the table name, up to the first dot. In a query on ENDERECO, a field
    // whose origin starts with CIDADE is left out.
    if (!campo.origin().isEmpty())
        return campo.origin().section(u'.', 0, 0).compare(tabela, Qt::CaseInsensitive) == 0;
    // The catalogue is built on the first call that needs it and then kept, as this runs for each
    // field of a saved row.
    static const QList<TSyncronismTable> catalogo = MontarTabelasSincronismo();
    return LocalizarTabelaSincronismo(catalogo, tabela.toUpper()).ColumnsToExport.contains(nome);
}

// Stricter than alterado: a change between null and a value counts even where the mask sees none.
// VL_CAPITAL going from null to 0 keeps its "N", yet the row becomes pending.
bool colunaEnviadaAlterada(const DataSet &dataSet, const QString &tabela)
{
    const QList<Field *> &campos = dataSet.fields();
    return std::any_of(campos.begin(), campos.end(), [&tabela](const Field *campo) {
        return colunaEnviada(*campo, tabela)
            && (FieldValue::isNull(campo->oldValue()) != campo->isNull()
                || FieldValue::toText(campo->oldValue()) != FieldValue::toText(campo->value()));
    });
}

} // namespace

const QList<TCampoRastreado> &CamposRastreados(const QString &tabela)
{
    // The empty list is static because a reference is returned; a local one would be gone by the
    // time the caller read it.
    static const QList<TCampoRastreado> nenhum;
    const auto it = tabelas().constFind(tabela.toUpper());
    return it != tabelas().cend() ? *it : nenhum;
}

// The result has exactly one character per tracked column, whatever the length of the stored mask,
// and is empty for a table that is not tracked. For TELEFONE, a stored "NNS" and a changed NUMERO
// give "SNS".
QString buildMask(const QString &tabela, const QVariantMap &antes, const QVariantMap &agora, const QVariant &armazenada)
{
    const QString mascaraArmazenada = FieldValue::isNull(armazenada) ? QString() : armazenada.toString();
    QString mascara;
    const QList<TCampoRastreado> &campos = CamposRastreados(tabela);
    for (qsizetype i = 0; i < campos.size(); ++i) {
        const TCampoRastreado &campo = campos[i];
        // A flag already set stays set, even when this edit brings the old value back: the mask
        // covers every change since it was last cleared, not just this one.
        const bool marcado = i < mascaraArmazenada.size() && mascaraArmazenada.at(i) == u'S';
        mascara += alterado(antes.value(campo.nome), agora.value(campo.nome), campo.tipo) || marcado ? u'S' : u'N';
    }
    return mascara;
}

// Must run while the fields still hold their old values, that is, before the edit is posted. The
// dataset needs a CAMPOS_ALTERADOS field.
bool applyMaskOnSave(DataSet &dataSet, const QString &tabela)
{
    QVariantMap antes;
    QVariantMap agora;
    for (const TCampoRastreado &campo : CamposRastreados(tabela)) {
        // A tracked column the dataset does not have is absent from both maps, so it compares as
        // unchanged and keeps its stored flag.
        if (const Field *field = dataSet.findField(campo.nome)) {
            antes.insert(campo.nome, field->oldValue());
            agora.insert(campo.nome, field->value());
        }
    }
    Field &campoMascara = dataSet.fieldByName(u"CAMPOS_ALTERADOS");
    const QVariant armazenada = campoMascara.oldValue();
    // A mask the writer set in this edit is kept, its flags joined by the
    // columns changed.
    const bool escrita = FieldValue::toText(armazenada) != campoMascara.asString();
    // When the writer changed the mask, that one replaces the stored mask as the base, so a flag
    // the writer removed does not come back from the old value.
    const QString mascara = buildMask(tabela, antes, agora, escrita ? campoMascara.value() : armazenada);
    // Flags, not texts, are compared: a null or short stored mask reads "N"
    // where it has no "S", so an untouched row is not made pending. A column
    // the mask has no place for, or one flagged already, makes it pending too:
    // a row sent before is sent again.
    const bool pendente = buildMask(tabela, {}, {}, armazenada) != mascara || colunaEnviadaAlterada(dataSet, tabela);
    // For TELEFONE a null stored mask reads as "NNN". An untouched row gives "NNN" as well and is
    // not marked, while a changed NUMERO gives "SNN" and is.
    if (pendente)
        EstadoSincronismo::MarcarParaEnvio(dataSet);
    // Written even when the row is not pending: a null or short mask is then stored at full
    // length, with the same flags.
    campoMascara.setAsString(mascara);
    return pendente;
}

// Drops the pending state of one person's rows without restoring the values edited. Rows whose ID
// is zero or negative are left alone.
void CancelarAlteracoes(FbTransaction &transacao, qint64 idPessoa)
{
    // Opened before the first update, so that the clearing of the addresses, of the client and of
    // the dates forms one step inside the caller's transaction.
    Savepoint ponto(transacao, QStringLiteral("CANCELAR_ALTERACOES"));
    using EscritaSincronizada::TMarcador;
    EscritaSincronizada::TEscritaSincronizada enderecos(
        transacao,
        QStringLiteral("UPDATE ENDERECO SET ID_SINCRONISMO = 0, CAMPOS_ALTERADOS = NULL "
                       "WHERE ID_PESSOA = :ID_PESSOA AND ID_ENDERECO > 0"),
        TMarcador::Cancelamento);
    enderecos.setInt64(u"ID_PESSOA", idPessoa);
    enderecos.execute();
    EscritaSincronizada::TEscritaSincronizada cliente(
        transacao,
        QStringLiteral("UPDATE CLIENTE SET ID_SINCRONISMO = 0, CAMPOS_ALTERADOS = NULL "
                       "WHERE ID_PESSOA = :ID_PESSOA AND ID_PESSOA > 0"),
        TMarcador::Cancelamento);
    cliente.setInt64(u"ID_PESSOA", idPessoa);
    cliente.execute();
    // The edited values stay on the rows: both tables are loaded again whole
    // at the next receive, whatever the company's dates (no date is the earliest).
    transacao.executeImmediate(QStringLiteral("UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = NULL "
                                              "WHERE DS_NOME IN ('CLIENTE', 'ENDERECO')"));
    // Reached only when all three statements have run without raising. The dates belong to the
    // whole tables, so the reload is not limited to this person.
    ponto.commitRetaining();
}

} // namespace CamposAlterados
