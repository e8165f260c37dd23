#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class FbStatement;
class FbTransaction;

// The columns a change mask has no place for, in a sent row of a table with
// a mask (an address's status, state registration and SUFRAMA, a contact's
// status, ...): a notebook sends them whole, changed or not. The company
// records when each of them last changed on a row it holds, and by which
// user and equipment (SERVIDOR_COLUNA_ALTERADA). A sent value is kept only
// when the column did not change, by another user or equipment, after the
// sender's equipment was last served the table: a stale copy never undoes a
// colleague's change. When both changed it, the change that reached the
// company first stays, and the later sender gets it back at its next
// receive. Keys, the marker and the mask are not these columns.
class TColunasSemPosicao
{
public:
    // For the rows of `table` sent by `user` on `equipment`, in `columns`' order.
    TColunasSemPosicao(FbTransaction &write, const QString &table, const QStringList &columns, const QStringList &key,
                       const QVariant &user, qint64 equipment);
    ~TColunasSemPosicao();

    // Gives a column the company's value where the sender's copy is stale,
    // and records the columns the row changes on a row the company holds.
    // A row it does not hold is taken as sent.
    void apply(QVariantList &row);

private:
    // When the sender's equipment was last served the table; none: never.
    std::optional<qint64> servedMoment(FbTransaction &write);

    const QString m_table;
    const QVariant m_user;
    const qint64 m_equipment;
    int m_key = -1;
    QList<std::pair<QString, int>> m_columns; // name, index in the sent columns
    std::optional<qint64> m_served;
    std::unique_ptr<FbStatement> m_held; // the company's values of m_columns
    std::unique_ptr<FbStatement> m_changes; // of the row: column, user, equipment, moment
    std::unique_ptr<FbStatement> m_record;
};
