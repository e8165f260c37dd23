/*
 * Turns rows of a synchronised table into Portuguese text for the user, either after a refused
 * send or for values past their column's range. Rows are read whole into a hash of column name to
 * value, and the describing helpers work on that hash, whatever the table. They try the most
 * telling columns first and move on when one yields nothing, so an empty string means "not known,
 * try the next". The statements here are SELECTs run in the caller's transaction, which is neither
 * committed nor rolled back.
 */
#include "client/sync/RecusaEnvio.h"

#include "client/sync/CartaoBNDESCodigo.h"

#include "platform/data/DeclaredNumeric.h"
#include "platform/data/EditMask.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/SqlIdentifier.h"
#include "schema/LegendasTabelas.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Rows past this number are counted but not described, which also bounds the lookups, as one
// description may run several queries.
constexpr int MaximoListado = 20;

// A call by its number and customer, as far as this database still holds it.
QString descreverAtendimento(FbTransaction &transacao, qint64 idAtendimento)
{
    // The LEFT JOIN keeps a call whose customer is gone, so a failed fetch means the call itself
    // is not there.
    FbStatement atendimento(transacao,
                            u"SELECT C.RAZAO_SOCIAL FROM ATENDIMENTO A "
                            u"LEFT JOIN CLIENTE C ON C.ID_PESSOA = A.ID_PESSOA "
                            u"WHERE A.ID_ATENDIMENTO = :ID"_s);
    atendimento.setInt64(u"ID", idAtendimento);
    atendimento.open();
    if (!atendimento.fetch())
        return u"atendimento %1 (que não existe mais neste computador)"_s.arg(idAtendimento);
    const QString cliente = atendimento.getString(0).trimmed();
    // Both values go in through one arg call, so a "%1" inside a customer's name is not taken for
    // a place marker.
    return cliente.isEmpty() ? u"atendimento %1"_s.arg(idAtendimento)
                             : u"atendimento %1 do cliente %2"_s.arg(QString::number(idAtendimento), cliente);
}

// The one column `sql` selects of the row whose key is :ID; null when none.
QVariant lerPorChave(FbTransaction &transacao, const QString &sql, const QVariant &chave)
{
    FbStatement consulta(transacao, sql);
    consulta.setValue(u"ID", chave);
    consulta.open();
    // A row not found and a null column give the same null result; the callers treat both as "no
    // name".
    return consulta.fetch() ? consulta.value(0) : QVariant();
}

// An order's item by its product and its order ("produto 100 MESA do pedido
// nº 555 do cliente X"), a variant's by its item's; empty when the row is
// neither.
QString itemDoPedido(FbTransaction &transacao, const QString &tabela, const QHash<QString, QVariant> &linha)
{
    QVariant pedido = linha.value(u"ID_PEDIDO"_s);
    QVariant produto = linha.value(u"CD_PRODUTO"_s);
    QVariant empresa = linha.value(u"CD_EMPRESA"_s);
    // A variant is described through its parent item, whose order, product and company replace the
    // values taken from the row.
    if (tabela == u"PEDIDO_ITEM_DERIVACAO") {
        FbStatement item(transacao,
                         u"SELECT ID_PEDIDO, CD_PRODUTO, CD_EMPRESA FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = :ID"_s);
        item.setValue(u"ID", linha.value(u"ID_PEDIDO_ITEM"_s));
        item.open();
        if (!item.fetch())
            return {};
        pedido = item.value(0);
        produto = item.value(1);
        empresa = item.value(2);
    } else if (tabela != u"PEDIDO_ITEM") {
        // Rows of other tables stop here even if they have a product column, so that they are not
        // announced as order items.
        return {};
    }
    const QString doPedido = pedido.isNull() ? QString() : DescreverPedido(transacao, pedido.toLongLong());
    FbStatement consulta(transacao,
                         u"SELECT CODREF, DS_PRODUTO FROM PRODUTO WHERE CD_EMPRESA = :E AND CD_PRODUTO = :P"_s);
    consulta.setValue(u"P", produto);
    consulta.setValue(u"E", empresa);
    consulta.open();
    QString nome;
    if (consulta.fetch())
        nome = (consulta.isNull(0) ? QString() : QString::number(consulta.getInt64(0))) + u' '
            + consulta.getString(1).trimmed();
    else if (!produto.isNull())
        nome = produto.toString().trimmed();
    // Either half of the name may be missing, and the trim drops the space left over: 100 and MESA
    // give "100 MESA", a null CODREF gives "MESA". A product not found locally shows its bare
    // code.
    nome = nome.trimmed();
    // With no product to name, the order alone is returned, which may itself be empty.
    if (nome.isEmpty())
        return doPedido;
    return doPedido.isEmpty() ? u"produto "_s + nome : u"produto %1 do %2"_s.arg(nome, doPedido);
}

// One row by its order or its call; empty when it has neither.
QString pedidoOuAtendimento(FbTransaction &transacao, const QHash<QString, QVariant> &linha)
{
    // The order is tried first, so a row that has both is named by its order.
    if (!linha.value(u"ID_PEDIDO"_s).isNull())
        return DescreverPedido(transacao, linha.value(u"ID_PEDIDO"_s).toLongLong());
    if (!linha.value(u"ID_ATENDIMENTO"_s).isNull())
        return descreverAtendimento(transacao, linha.value(u"ID_ATENDIMENTO"_s).toLongLong());
    return {};
}

// A row as the user knows it, without its key: its order or call, a
// customer by name, a load composition by number, an address by its street
// and number, a phone by its number, an e-mail by its address, with whose
// it is. Empty when nothing of the row tells it.
QString descreverConhecido(FbTransaction &transacao, const QString &tabela, const QHash<QString, QVariant> &linha)
{
    // This has to come before the order test: an item's row carries ID_PEDIDO too and would be
    // described as the whole order, losing its product.
    if (const QString item = itemDoPedido(transacao, tabela.toUpper(), linha); !item.isEmpty())
        return item;
    if (const QString conhecido = pedidoOuAtendimento(transacao, linha); !conhecido.isEmpty())
        return conhecido;
    if (const QString cliente = linha.value(u"RAZAO_SOCIAL"_s).toString().trimmed(); !cliente.isEmpty())
        return u"cliente "_s + cliente;
    if (tabela == u"COMPOSICAOCARGA" && !linha.value(u"NR_COMPOSICAO"_s).toString().trimmed().isEmpty())
        return u"composição de carga nº "_s + linha.value(u"NR_COMPOSICAO"_s).toString().trimmed();
    // An address by its street and number, a phone by its number, an e-mail by its address.
    QString proprio;
    // At most one of the three branches sets `proprio`; a street "RUA A" with number "10" gives
    // "endereço RUA A, 10".
    if (const QString rua = linha.value(u"DS_LOGRADOURO"_s).toString().trimmed(); !rua.isEmpty()) {
        const QString numero = linha.value(u"NR_LOGRADOURO"_s).toString().trimmed();
        proprio = u"endereço "_s + rua + (numero.isEmpty() ? QString() : u", "_s + numero);
    } else if (const QString numero = linha.value(u"NUMERO"_s).toString().trimmed();
               tabela == u"TELEFONE" && !numero.isEmpty()) {
        proprio = u"telefone "_s + EditMask(MascaraTelefone).editText(numero, u' ').trimmed();
    } else if (const QString email = linha.value(u"DS_EMAIL"_s).toString().trimmed(); !email.isEmpty()) {
        proprio = u"e-mail "_s + email;
    }
    // Whose it is: the customer, of the row or of its address, else the contact.
    QVariant pessoa = linha.value(u"ID_PESSOA"_s);
    // The row's own ID_PESSOA wins; the address is read only when that is null, as for a phone
    // that hangs off an address.
    if (pessoa.isNull() && !linha.value(u"ID_ENDERECO"_s).isNull())
        pessoa = lerPorChave(transacao, u"SELECT ID_PESSOA FROM ENDERECO WHERE ID_ENDERECO = :ID"_s,
                             linha.value(u"ID_ENDERECO"_s));
    // Puts the owner after the row's own text, or returns the owner alone ("do cliente X") when
    // the row had none.
    const auto deQuem
        = [&proprio](const QString &dono) { return (proprio.isEmpty() ? QString() : proprio + u' ') + dono; };
    if (!pessoa.isNull()) {
        const QString cliente
            = lerPorChave(transacao, u"SELECT RAZAO_SOCIAL FROM CLIENTE WHERE ID_PESSOA = :ID"_s, pessoa).toString();
        // A customer missing or without a name does not end the search: the contact below is tried
        // next.
        if (!cliente.trimmed().isEmpty())
            return deQuem(u"do cliente "_s + cliente.trimmed());
    }
    if (const QVariant idContato = linha.value(u"ID_CONTATO"_s); !idContato.isNull()) {
        const QString contato
            = lerPorChave(transacao, u"SELECT DS_NOME FROM CONTATO WHERE ID_CONTATO = :ID"_s, idContato).toString();
        if (!contato.trimmed().isEmpty())
            return deQuem(u"do contato "_s + contato.trimmed());
    }
    return proprio;
}

// One row, as the user knows it, else by its key.
QString descreverLinha(FbTransaction &transacao, const QString &tabela, const QHash<QString, QVariant> &linha,
                       const QStringList &chave)
{
    if (const QString conhecido = descreverConhecido(transacao, tabela, linha); !conhecido.isEmpty())
        return conhecido;
    // Last resort, the key in the order given by `chave`: columns A = 1 and B = 2 read "registro A
    // = 1, B = 2".
    QStringList partes;
    for (const QString &coluna : chave)
        partes += u"%1 = %2"_s.arg(coluna, linha.value(coluna).toString());
    return u"registro "_s + partes.join(u", "_s);
}

// Needs a row already fetched. The names are upper-cased because the helpers look columns up that
// way, and the hash lets a row be described after its cursor has moved on or closed.
QHash<QString, QVariant> linhaAtual(const FbStatement &consulta)
{
    QHash<QString, QVariant> linha;
    for (int i = 0; i < consulta.columnCount(); ++i)
        linha.insert(consulta.column(i).name.toUpper(), consulta.value(i));
    return linha;
}

} // namespace

// With a key, describes that one record; with an empty one, as when the server's answer names no
// record, lists the rows stamped with `idSincronismo`. An empty result means no row carries the
// stamp.
QString DescreverRecusaEnvio(FbTransaction &transacao, const TSyncronismTable &tabela,
                             const QHash<QString, QVariant> &chave, qint64 idSincronismo)
{
    const QString legenda = tabela.DisplayLabel.isEmpty() ? tabela.TableName : tabela.DisplayLabel;
    if (!chave.isEmpty()) {
        // The row as this database holds it (its order or call may not be in the key).
        QStringList colunas = chave.keys();
        // A hash has no fixed key order, so sorting keeps the text the same from one run to the
        // next.
        colunas.sort();
        QStringList condicoes;
        // Parameters are numbered by position rather than named after columns: the size before the
        // append is the index, so columns A and B get :K_0 and :K_1. The binding loop below must
        // walk the same list.
        for (const QString &coluna : colunas)
            condicoes += u"%1 = :K_%2"_s.arg(quotedIdentifier(coluna), QString::number(condicoes.size()));
        FbStatement consulta(
            transacao,
            u"SELECT * FROM %1 WHERE %2"_s.arg(quotedIdentifier(tabela.TableName), condicoes.join(u" AND "_s)));
        for (qsizetype i = 0; i < colunas.size(); ++i)
            consulta.setValue(u"K_"_s + QString::number(i), chave.value(colunas[i]));
        consulta.open();
        QHash<QString, QVariant> linha = consulta.fetch() ? linhaAtual(consulta) : QHash<QString, QVariant>();
        // The key from the answer is laid over the row, so a record no longer in this database can
        // still be described by its key.
        for (auto it = chave.cbegin(); it != chave.cend(); ++it)
            linha.insert(it.key(), it.value());
        return u"Registro recusado (%1): %2."_s.arg(legenda,
                                                    descreverLinha(transacao, tabela.TableName, linha, colunas));
    }

    FbStatement pendentes(transacao,
                          u"SELECT * FROM %1 WHERE %2 = :ID"_s.arg(quotedIdentifier(tabela.TableName),
                                                                   quotedIdentifier(tabela.ColumnSyncronism)));
    pendentes.setInt64(u"ID", idSincronismo);
    pendentes.open();
    QStringList linhas;
    int total = 0;
    while (pendentes.fetch()) {
        // The count goes on past the limit so that the closing line can tell how many were left
        // out. The table's first column serves as the key if nothing else describes the row.
        if (++total <= MaximoListado)
            linhas += u"- "_s
                + descreverLinha(transacao, tabela.TableName, linhaAtual(pendentes), { pendentes.column(0).name });
    }
    if (total == 0)
        return {};
    // With 23 rows, 20 are listed and the last line reads "- e mais 3".
    if (total > MaximoListado)
        linhas += u"- e mais %1"_s.arg(total - MaximoListado);
    return u"Registros de %1 que estavam sendo enviados:\n"_s.arg(legenda) + linhas.join(u'\n');
}

namespace {

// A number as the register shows amounts: "-1.500.000,00".
QString numeroLido(const Numeric &valor)
{
    // The decimal point becomes a comma before any grouping dot goes in; done later, the
    // replacement would change those dots too.
    QString texto = valor.toString().replace(u'.', u',');
    // The sign is set aside while grouping, since it would count as a digit: "-500" would come out
    // as "-.500".
    const bool negativo = texto.startsWith(u'-');
    if (negativo)
        texto.remove(0, 1);
    const qsizetype virgula = texto.indexOf(u',');
    // Works from right to left, so an insertion never shifts a position still to come. In
    // "1500000,00" the comma is at 7, dots go in at 4 and 1, and the result is "1.500.000,00";
    // "500" starts at 0 and gets none.
    for (qsizetype i = (virgula < 0 ? texto.size() : virgula) - 3; i > 0; i -= 3)
        texto.insert(i, u'.');
    return negativo ? u'-' + texto : texto;
}

} // namespace

// Works in three stages: the limit of each numeric column, then the rows with values past it, then
// their text.
QString DescreverValoresForaDoLimite(FbTransaction &transacao, const TSyncronismTable &tabela, qint64 idSincronismo)
{
    // The most each NUMERIC column holds, by its declared digits.
    QHash<QString, Numeric> limites;
    const QHash<QString, DeclaredNumeric> declarados = DeclaredNumerics(transacao, tabela.TableName);
    for (auto campo = declarados.cbegin(); campo != declarados.cend(); ++campo) {
        // A column for which no largest value is given stays out of the map and is not checked.
        if (const auto limite = LargestNumeric(campo->precision, campo->scale))
            limites.insert(campo.key(), *limite);
    }
    if (limites.isEmpty())
        return {};
    FbStatement linhas(transacao,
                       u"SELECT * FROM %1 WHERE %2 = :ID"_s.arg(quotedIdentifier(tabela.TableName),
                                                                quotedIdentifier(tabela.ColumnSyncronism)));
    linhas.setInt64(u"ID", idSincronismo);
    linhas.open();
    // Rows are gathered here and described after the cursor is closed, because a description runs
    // queries of its own.
    QList<QPair<QHash<QString, QVariant>, QStringList>> foraDoLimite; // each row with its values past
    while (linhas.fetch()) {
        QStringList valores;
        for (int i = 0; i < linhas.columnCount(); ++i) {
            const auto limite = limites.constFind(linhas.column(i).name.toUpper());
            if (limite == limites.cend() || linhas.value(i).isNull())
                continue;
            const Numeric valor = linhas.getNumeric(i);
            // Both ends are accepted values. The lower one is the limit negated at the same scale,
            // so a limit of 999,99 accepts down to -999,99.
            if (valor <= *limite && valor >= Numeric(-limite->scaled(), limite->scale()))
                continue;
            // %3 stands twice in the text, and the one argument fills both ends of the range.
            valores += u"o campo \"%1\" tem %2 e aceita de -%3 a %3"_s.arg(
                LegendaColuna(tabela.TableName, limite.key()), numeroLido(valor), numeroLido(*limite));
        }
        if (!valores.isEmpty())
            foraDoLimite += { linhaAtual(linhas), valores };
    }
    linhas.close();
    QStringList partes;
    for (const auto &[linha, valores] : std::as_const(foraDoLimite)) {
        // A customer is shown with its code here, where descreverLinha would give the name alone.
        const QString registro = tabela.TableName.compare(u"CLIENTE", Qt::CaseInsensitive) == 0
            ? u"cliente %1 - %2"_s.arg(linha.value(u"ID_PESSOA"_s).toString(),
                                       linha.value(u"RAZAO_SOCIAL"_s).toString().trimmed())
            : descreverLinha(transacao, tabela.TableName, linha, {});
        partes += u"- %1: %2."_s.arg(registro, valores.join(u"; "_s));
    }
    if (partes.isEmpty())
        return {};
    return u"Corrija estes valores e sincronize novamente:\n"_s + partes.join(u'\n');
}

// Finds the key column from the table's metadata, reads the row and describes it without falling
// back to the key, so the caller decides what to show when the result is empty.
QString DescreverRegistro(FbTransaction &transacao, const TSyncronismTable &tabela, qint64 chave)
{
    QString coluna;
    // A key of several columns is passed over, as the single number in `chave` could not identify
    // its row.
    for (const FbConstraintInfo &restricao : FbMetadata(transacao).constraints(tabela.TableName))
        if (restricao.type == u"PRIMARY KEY" && restricao.fields.size() == 1)
            coluna = restricao.fields.first();
    if (coluna.isEmpty())
        return {};
    FbStatement consulta(
        transacao,
        u"SELECT * FROM %1 WHERE %2 = :K"_s.arg(quotedIdentifier(tabela.TableName), quotedIdentifier(coluna)));
    consulta.setInt64(u"K", chave);
    consulta.open();
    if (!consulta.fetch())
        return {};
    const QHash<QString, QVariant> linha = linhaAtual(consulta);
    consulta.close();
    return descreverConhecido(transacao, tabela.TableName, linha);
}
