#pragma once

#include "platform/data/FbColumn.h"
#include "platform/data/Numeric.h"
#include "platform/data/RowStore.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace Firebird {
class IMessageMetadata;
}

class FbTransaction;

// One message of a statement (its parameters or a row of its columns) in the
// layout the engine describes, with conversions between the values and the
// SQL types. Blobs are read and written in the statement's transaction.
// Used by FbStatement; indexes are checked there.
class FbMessage
{
public:
    FbMessage() = default;
    // Takes over a reference to metadata (null: no values); statement is the
    // SQL named by errors.
    FbMessage(Firebird::IMessageMetadata *metadata, FbTransaction &transaction, const QString &statement);
    FbMessage(FbMessage &&other) noexcept = default;
    FbMessage &operator=(FbMessage &&other) noexcept = default;

    int count() const { return int(m_columns.size()); }
    const FbColumn &column(int index) const { return m_columns[index].info; }
    Firebird::IMessageMetadata *metadata() const { return m_metadata.get(); }
    unsigned char *buffer() { return m_buffer.get(); }

    // Writes the contents of every non-NULL BLOB parameter as a new blob in
    // the statement's transaction: called at each execution, since a blob is
    // consumed by the row that stores it.
    void writeBlobs();

    bool isNull(int index) const { return *nullFlag(index) != 0; }
    void setNull(int index) { *nullFlag(index) = -1; }
    void setAllNull();

    qint64 getInt64(int index) const;
    double getDouble(int index) const;
    Numeric getNumeric(int index) const;
    QString getString(int index) const;
    QDate getDate(int index) const;
    QTime getTime(int index) const;
    QDateTime getDateTime(int index) const;
    QByteArray getBytes(int index) const;
    bool getBool(int index) const;
    QVariant value(int index) const;
    QVariantList values() const; // value() of every column
    // How packRow lays out the columns, and the row packed into store (its
    // values are value()'s, with NULL as an invalid QVariant).
    std::vector<CellLayout> rowLayout() const;
    PackedRow packRow(RowStore &store) const;

    void setInt64(int index, qint64 value);
    void setDouble(int index, double value);
    void setNumeric(int index, const Numeric &value);
    void setString(int index, QStringView value);
    void setDate(int index, QDate value);
    void setTime(int index, QTime value);
    void setDateTime(int index, const QDateTime &value);
    void setBytes(int index, const QByteArray &value);
    void setBool(int index, bool value);
    void setValue(int index, const QVariant &value);

    // The names of the parameters in the SQL text ("" for '?'), by position:
    // errors about a value name its parameter.
    void nameParams(const QStringList &names);

private:
    // "O parâmetro \"NOME\"", or the column the engine names, for errors.
    QString subjectOf(int index) const;
    struct Slot
    {
        FbColumn info;
        unsigned offset;
        unsigned nullOffset;
        QByteArray blob; // BLOB parameter: the contents written at execution
        QString label; // the parameter's name in the SQL text, when it has one
    };

    short *nullFlag(int index) const { return reinterpret_cast<short *>(m_buffer.get() + m_columns[index].nullOffset); }
    unsigned char *data(int index) const { return m_buffer.get() + m_columns[index].offset; }
    template<typename T>
    T &as(int index) const
    {
        return *reinterpret_cast<T *>(data(index));
    }
    void setNotNull(int index) { *nullFlag(index) = 0; }
    // The bytes of a CHAR, VARCHAR or BLOB value.
    QByteArray rawBytes(int index) const;
    void setRawBytes(int index, const QByteArray &bytes);
    void setText(int index, QStringView value);
    void storeInteger(int index, qint64 value);
    // value, or a conversion error naming text when it is not valid.
    template<typename T>
    T parsed(const T &value, QStringView text) const;
    [[noreturn]] void raiseConversion(const QString &value) const;
    // The engine's errors for a value the slot cannot hold, naming the slot
    // and its limit.
    [[noreturn]] void raiseOverflow(int index) const;
    [[noreturn]] void raiseTruncation(int index, qsizetype actual) const;

    struct Releaser
    {
        void operator()(Firebird::IMessageMetadata *metadata) const;
    };
    std::unique_ptr<Firebird::IMessageMetadata, Releaser> m_metadata;
    FbTransaction *m_transaction = nullptr;
    QString m_statement;
    std::vector<Slot> m_columns;
    // What packRow reads of each column, together: a row is packed per
    // fetch. The usual types have a list each, packed in a loop of its own
    // rather than through a branch on the type per column.
    struct PackedColumn
    {
        unsigned offset;
        unsigned nullOffset;
        FbType type;
        int length;
        int column;
    };
    std::vector<PackedColumn> m_packInt64; // BigInt
    std::vector<PackedColumn> m_packInt32; // Integer
    std::vector<PackedColumn> m_packVarChar;
    std::vector<PackedColumn> m_packTimestamp;
    std::vector<PackedColumn> m_packOther;
    std::vector<PackedColumn> &packingOf(FbType type);
    std::vector<int> m_blobIndexes;
    std::unique_ptr<unsigned char[]> m_buffer;
};
