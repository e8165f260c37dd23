#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class FbStatement;

// Rows in the XML data packet of a client dataset: METADATA/FIELDS with one
// FIELD per column (attrname, fieldtype, WIDTH for text), then ROWDATA with
// one ROW whose attributes are the non-null values. Values: integers in
// decimal, date-times as "yyyyMMddTHH:mm:sszzz", binary as base64.
struct TQNDataPacket
{
    enum FieldKind { Integer, Text, DateTime, Binary };
    struct FieldDef
    {
        QString name;
        FieldKind kind = Text;
        int width = 0;
    };

    QList<FieldDef> Fields;
    QList<QVariantList> Rows; // a null value is an invalid QVariant

    // The field definitions of an open statement's columns.
    static TQNDataPacket fromColumns(const FbStatement &statement);
    // Appends the statement's current row (binary blobs as their bytes).
    void appendRow(const FbStatement &statement);

    int indexOf(const QString &name) const; // case-insensitive, -1 when absent

    QByteArray toXml() const;
    // Raises Exception on a document that is no data packet.
    static TQNDataPacket fromXml(const QByteArray &xml);

    void saveToFile(const QString &path) const; // raises Exception
    static TQNDataPacket loadFromFile(const QString &path); // raises Exception
};
