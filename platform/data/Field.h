#pragma once

#include "platform/data/Numeric.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class DataSet;

// The type of a field's value. Values are held in a QVariant of one type per
// field type: QString (String, FixedChar, Memo), int (Integer), qint64
// (LargeInt), double (Float), Numeric (Numeric: exact, at the field's scale),
// QDate, QTime, QDateTime, bool and QByteArray (Blob). NULL is an invalid QVariant.
enum class FieldType {
    String,
    FixedChar,
    Integer,
    LargeInt,
    Float,
    Numeric,
    Date,
    Time,
    DateTime,
    Boolean,
    Memo,
    Blob
};

enum class FieldKind {
    Data, // a column of the dataset's rows
    Calculated, // filled by the dataset's calcFields handlers
    Lookup, // a value of another dataset found by key
};

// A column as a row source describes it, or as a memory table is defined.
struct FieldDef
{
    // Every part but the name may be left out, from the right: FieldDef{ name }.
    FieldDef() = default;
    FieldDef(QString name, FieldType type = FieldType::String, int size = 0, int precision = 0, int scale = 0,
             bool required = false, QString origin = {})
        : name(std::move(name))
        , type(type)
        , size(size)
        , precision(precision)
        , scale(scale)
        , required(required)
        , origin(std::move(origin))
    {
    }

    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters of String and FixedChar; 0: no limit
    int precision = 0; // digits of Numeric
    int scale = 0; // decimals of Numeric (0..18)
    bool required = false;
    QString origin; // "TABLE.COLUMN" of a column read from a table; empty for an expression
};

// The ordered column list of a dataset (Delphi's FieldDefs). Names are
// case-insensitive.
class FieldDefs
{
public:
    void add(const QString &name, FieldType type, int size = 0, bool required = false);
    void add(FieldDef def);
    void clear() { m_defs.clear(); }

    int count() const { return int(m_defs.size()); }
    bool isEmpty() const { return m_defs.empty(); }
    const FieldDef &at(int index) const { return m_defs.at(index); }
    int indexOf(QStringView name) const; // -1 when absent

    auto begin() const { return m_defs.cbegin(); }
    auto end() const { return m_defs.cend(); }

private:
    std::vector<FieldDef> m_defs;
};

// What a lookup field shows: the value of resultField in the row of dataSet
// whose lookupKeyFields equal this dataset's keyFields ("A;B" lists pair up).
struct LookupDef
{
    QString keyFields;
    DataSet *dataSet = nullptr;
    QString lookupKeyFields;
    QString resultField;
};

// One column of a dataset, reading and writing the dataset's active record.
//
// Conversions follow Delphi's in the fixed pt_BR convention: asString gives
// "1234,5" for numbers (FloatToStr; a Numeric without trailing zeros),
// "15/03/2024" for dates, "15/03/2024 10:30:00" for date-times (the time left
// out at midnight), "10:30:00" for times, "True"/"False" for booleans; the
// setters read the same forms (numbers may carry well-placed thousands dots,
// an empty text clears a non-text field). A value the type cannot hold raises
// Exception ("'abc' não é um número inteiro válido para o campo \"Quantidade\".",
// the field named by its DisplayLabel, as in every message below).
// Text longer than Size is refused ("O campo \"Nome\" aceita até 20
// caracteres..."), as is a character Windows-1252 cannot hold, in text
// fields and in text given to Blob fields: nothing is stored. Calculated and
// lookup text, and rows a memory table copies from another dataset, are cut
// to Size instead.
// asCurrency is Delphi's Currency: an exact value with 4 decimals.
//
// Writing needs the dataset in edit or insert state (calculated and lookup
// fields are also written by calcFields handlers) and a field that is not
// read-only. The new value is in place while the validate callbacks run, in
// the order they were added; one that throws (a veto) stops them, restores
// the old value and the exception goes on to the caller. Then the `change`
// signal is emitted (its listeners must not throw; connect in the dataset's
// thread).
class Field : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index READ index WRITE setIndex)
    Q_PROPERTY(QString DisplayLabel READ displayLabel WRITE setDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ displayWidth WRITE setDisplayWidth)
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(QString EditFormat READ editFormat WRITE setEditFormat)
    Q_PROPERTY(bool Required READ isRequired WRITE setRequired)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QVariant Value READ value WRITE setValue)
    Q_PROPERTY(QString AsString READ asString WRITE setAsString)
    Q_PROPERTY(int AsInteger READ asInteger WRITE setAsInteger)
    Q_PROPERTY(qint64 AsLargeInt READ asLargeInt WRITE setAsLargeInt)
    Q_PROPERTY(double AsFloat READ asFloat WRITE setAsFloat)
    Q_PROPERTY(Numeric AsCurrency READ asCurrency WRITE setAsCurrency)
    Q_PROPERTY(QDateTime AsDateTime READ asDateTime WRITE setAsDateTime)
    Q_PROPERTY(bool AsBoolean READ asBoolean WRITE setAsBoolean)
    Q_PROPERTY(QByteArray AsBytes READ asBytes WRITE setAsBytes)
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    // OnGetText: the text to show (displayText true) or to edit.
    using GetTextHandler = std::function<QString(const Field &field, bool displayText)>;
    // OnSetText: stores a text typed by the user.
    using SetTextHandler = std::function<void(Field &field, const QString &text)>;

    ~Field() override;

    DataSet *dataSet() const { return m_dataSet; }
    const QString &fieldName() const { return m_name; }
    // The table column it was read from ("TELEFONE.NUMERO"), Delphi's Origin;
    // empty for an expression or a field of the program's own.
    const QString &origin() const { return m_origin; }
    FieldType dataType() const { return m_type; }
    FieldKind fieldKind() const { return m_kind; }
    // Position in the dataset's field list; setting it moves the field.
    int index() const;
    void setIndex(int index);
    int size() const { return m_size; }
    int precision() const { return m_precision; }
    int scale() const { return m_scale; }
    LookupDef lookup() const;

    // Presentation (changes reach the data-aware controls as a layout change;
    // setting what it already is changes nothing and sends none).
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label);
    int displayWidth() const; // in characters; by type until set
    void setDisplayWidth(int width);
    Qt::Alignment alignment() const { return m_alignment; } // right for numbers until set
    void setAlignment(Qt::Alignment alignment);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // The presentation starts as the column's (FindColumnPresentation by
    // origin, applied again on every open; the order of precedence is in
    // ColumnPresentation.h); what the program sets here wins, on later opens
    // too.
    // Delphi edit mask; displayText shows a String field through it.
    const QString &editMask() const { return m_editMask; }
    void setEditMask(const QString &mask);
    // Delphi number formats ("###,##0.00"); text() uses editFormat, or
    // displayFormat when editFormat is empty, as Delphi does. Without one, a
    // Numeric with decimals shows them with thousands dots ("1.234,50";
    // NumericFormat, or NumericDisplayFormat for a field with no origin) and
    // its text() is the plain number ("1234,5"). Date and time fields show
    // displayText through FormatDateTime ("dd/mm/yy hh:nn"), and text()
    // through editFormat when it has one (else as toText gives it).
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);
    // The format displayText shows a number through: displayFormat, else a
    // Numeric with decimals by its type (NumericFormat, or
    // NumericDisplayFormat without an origin); empty for one shown plain.
    QString numberFormat() const;
    const QString &editFormat() const { return m_editFormat; }
    void setEditFormat(const QString &format);
    bool isRequired() const { return m_required; } // Post refuses NULL ("Field 'X' must have a value")
    void setRequired(bool required) { m_required = required; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Characters a control may type: digits and signs for numbers (and the
    // decimal comma for Float and Numeric, 'E' for Float); any for the rest.
    bool isValidChar(QChar ch) const;
    // A data field that is not read-only in a dataset that can be modified.
    bool canModify() const;

    // Values of the active record.
    bool isNull() const;
    QVariant value() const;
    void setValue(const QVariant &value);
    // While editing: the value when the edit began (NULL while inserting);
    // otherwise the value.
    QVariant oldValue() const;
    void clear() { setValue(QVariant()); }

    QString asString() const;
    void setAsString(const QString &text);
    int asInteger() const;
    void setAsInteger(int value) { setValue(value); }
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 value) { setValue(value); }
    double asFloat() const;
    void setAsFloat(double value) { setValue(value); }
    Numeric asCurrency() const;
    void setAsCurrency(const Numeric &value) { setValue(QVariant::fromValue(value)); }
    // Exact for Numeric and integer fields; a Float gives its 15-digit text.
    Numeric asNumeric() const;
    void setAsNumeric(const Numeric &value) { setValue(QVariant::fromValue(value)); }
    QDateTime asDateTime() const; // a Time field is dated 30/12/1899, as in Delphi
    void setAsDateTime(const QDateTime &value) { setValue(value); }
    bool asBoolean() const;
    void setAsBoolean(bool value) { setValue(value); }
    QByteArray asBytes() const; // text as Windows-1252, the bytes the database holds
    void setAsBytes(const QByteArray &value) { setValue(value); }

    // Delphi's Text and DisplayText, through the get-text handler when set.
    QString text() const { return textFor(false); }
    void setText(const QString &text);
    QString displayText() const { return textFor(true); }
    // What grids, printouts, exports and labels show: the display text; a
    // text field with a display format shows a value of digits through it
    // (FormatDigitsText), and one with no origin and no mask shows document
    // numbers as FormatDocumentText judges them by name. Bound edits that
    // take typing keep displayText; read-only ones show listText.
    QString listText() const;
    void setOnGetText(GetTextHandler handler) { m_getText = std::move(handler); }
    void setOnSetText(SetTextHandler handler) { m_setText = std::move(handler); }

    // Asks the data-aware controls to focus the control bound to this field.
    void focusControl();

    // The value converted to this field's type (Numeric at the field's
    // scale, doubles rounded on their 15-digit text), as setValue stores it;
    // raises Exception when it cannot (text beyond Size included).
    QVariant converted(const QVariant &value) const;
    // The same for a value copied from another dataset's row (and for
    // calculated and lookup fields, which are only shown): text is cut to
    // Size and not checked against the code page.
    QVariant copied(const QVariant &value) const;

    // OnValidate, as a list: answers an id for removeValidateCallback.
    using ValidateCallback = std::function<void(Field &field)>;
    int addValidateCallback(ValidateCallback callback);
    void removeValidateCallback(int id);

signals:
    void change(Field *field); // OnChange

private:
    friend class DataSet;
    Field(DataSet *dataSet, const FieldDef &def, FieldKind kind);

    // The active record's value as the dataset holds it.
    QVariant storedValue() const;
    // The reads of a value that is not a packed cell of the field's kind,
    // apart so that the packed read stays a few instructions.
    template<typename T>
    Q_NEVER_INLINE T readStored(FieldType type) const;
    Q_NEVER_INLINE Numeric numericOfStored() const;
    Q_NEVER_INLINE QDateTime dateTimeOfStored() const;
    QString textFor(bool displayText) const;
    QString subject() const; // "O campo \"NOME\"", for errors
    QVariant convertedValue(const QVariant &value, bool strict) const;
    QString formattedText(bool displayText) const;
    void layoutChanged();
    // The origin's presentation, on what the program has not set.
    void applyPresentation();

    enum ProgramSet : quint8 {
        ProgramSetDisplayFormat = 1,
        ProgramSetEditMask = 2,
        ProgramSetAlignment = 4,
    };

    DataSet *m_dataSet;
    QString m_name;
    QString m_origin;
    FieldType m_type;
    FieldKind m_kind;
    int m_size;
    int m_precision;
    int m_scale;
    LookupDef m_lookup; // its dataSet is kept in m_lookupDataSet
    QPointer<DataSet> m_lookupDataSet;

    QString m_displayLabel;
    int m_displayWidth = -1;
    Qt::Alignment m_alignment;
    bool m_visible = true;
    QString m_editMask;
    QString m_displayFormat;
    QString m_editFormat;
    bool m_required;
    bool m_readOnly = false;
    quint8 m_programSet = 0; // ProgramSet flags
    GetTextHandler m_getText;
    SetTextHandler m_setText;
    std::vector<std::pair<int, ValidateCallback>> m_validateCallbacks;
    int m_lastCallbackId = 0;

    // Kept by the dataset: the position of the value in a record, and whether
    // the field was made from the row source's columns (dropped when a later
    // open no longer has its column) rather than added by the program.
    int m_slot = -1;
    bool m_fromSource = false;
};
