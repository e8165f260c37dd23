/*
 * Keeps, for columns the change mask has no place for, the value each had before its first local
 * change. SemPosicao picks the columns, using the key from ColunaChave and the tracked list;
 * Registrar brings the old value to the form Texto gives and writes it in the caller's
 * transaction, leaving the commit to the caller.
 */
#include "schema/ColunasAlteradas.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FieldValue.h"
#include "schema/CamposAlterados.h"
#include "schema/EstadoSincronismo.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ColunasAlteradas {

QString ColunaChave(const QString &tabela)
{
    static const QHash<QString, QString> chaves{
        { u"CLIENTE"_s, u"ID_PESSOA"_s },    { u"ENDERECO"_s, u"ID_ENDERECO"_s },
        { u"TELEFONE"_s, u"ID_TELEFONE"_s }, { u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s },
        { u"CONTATO"_s, u"ID_CONTATO"_s },
    };
    return chaves.value(tabela.toUpper());
}

bool SemPosicao(const QString &tabela, const QString &coluna)
{
    const QString chave = ColunaChave(tabela);
    // Only the table name is matched in any case; `coluna` must come in upper case to be
    // recognised as the key or the mask.
    if (chave.isEmpty() || coluna.isEmpty() || coluna == chave || coluna == EstadoSincronismo::Coluna
        || coluna == u"CAMPOS_ALTERADOS")
        return false;
    const QList<CamposAlterados::TCampoRastreado> &rastreados = CamposAlterados::CamposRastreados(tabela);
    return std::none_of(rastreados.begin(), rastreados.end(),
                        [&](const CamposAlterados::TCampoRastreado &campo) { return campo.nome == coluna; });
}

QVariant Texto(const QVariant &valor)
{
    const QString texto = FieldValue::toText(valor);
    // Cut at 255 characters, so values differing only beyond that give the same text.
    return texto.isEmpty() ? QVariant() : QVariant(texto.left(255));
}

void Registrar(FbTransaction &transacao, const QString &tabela, const QVariant &chave, const QString &coluna,
               const QVariant &antes)
{
    // There is no WHEN MATCHED branch, so a column going from A to B to C keeps A.
    FbStatement registro(transacao,
                         u"MERGE INTO COLUNA_ALTERADA A USING RDB$DATABASE ON A.DS_TABELA = :T AND "
                         u"A.ID_CHAVE = :K AND A.DS_COLUNA = :C WHEN NOT MATCHED THEN INSERT (DS_TABELA, ID_CHAVE, "
                         u"DS_COLUNA, VL_RECEBIDO) VALUES (:T, :K, :C, :V)"_s);
    registro.setString(u"T", tabela.toUpper());
    registro.setValue(u"K", chave);
    registro.setString(u"C", coluna);
    const QVariant texto = Texto(antes);
    if (texto.isNull())
        registro.setNull(u"V");
    else
        registro.setString(u"V", texto.toString());
    registro.execute();
}

} // namespace ColunasAlteradas
