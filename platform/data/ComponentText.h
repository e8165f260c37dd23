#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <variant>

// Component text: the text form of a component's property stream, as Delphi form
// files hold it and as stored filters, sorts, searches and lists of values keep it:
//
//   object ListValuesDlg12: TQNListValuesDialog
//     IDList = 12
//     ListCaption = 'S'#227'o Paulo'
//     ListValues = <
//       item
//         ListValueName = 'Cliente'#39's'
//       end>
//   end
//
// ReadComponentText and WriteComponentText convert between such a text and a
// ComponentNode tree; a ComponentClass gives one class's properties their order
// and their declared defaults.

class ComponentProperties;

// One property value, of one of the kinds the text form knows.
class ComponentValue
{
public:
    enum class Kind { String, Integer, Float, Identifier, Boolean, Set, StringList, Collection, Binary };

    ComponentValue(); // the empty string

    static ComponentValue fromString(QString text);
    static ComponentValue fromInteger(qint64 value);
    static ComponentValue fromFloat(double value);
    // An enumeration value (poScreenCenter), a named constant (clNavy), a
    // component reference (FMain.QNSearchDesigner1), an event handler or nil.
    static ComponentValue fromIdentifier(QString name);
    static ComponentValue fromBool(bool value);
    static ComponentValue fromSet(QStringList elements);
    // The lines of a TStrings, stored under its property name plus ".Strings".
    static ComponentValue fromStringList(QStringList lines);
    // A collection: each item is its own ordered property list.
    static ComponentValue fromCollection(QList<ComponentProperties> items);
    static ComponentValue fromBinary(QByteArray data);

    Kind kind() const { return m_kind; }

    // Each accessor raises Exception for a value of another kind.
    QString toString() const; // String or Identifier
    qint64 toInteger() const;
    double toFloat() const; // Float or Integer
    bool toBool() const;
    QStringList toStringList() const; // StringList or Set
    const QList<ComponentProperties> &toCollection() const;
    QByteArray toBinary() const;

    friend bool operator==(const ComponentValue &a, const ComponentValue &b);

private:
    using Data = std::variant<QString, qint64, double, bool, QStringList, QList<ComponentProperties>, QByteArray>;

    ComponentValue(Kind kind, Data data);

    Kind m_kind;
    Data m_data;
};

struct ComponentProperty
{
    // Sub-object properties carry the dotted path: "CaptionFont.Color", "SQLSearch.Strings".
    QString name;
    ComponentValue value;

    friend bool operator==(const ComponentProperty &, const ComponentProperty &) = default;
};

// Properties in their stored order; names are matched without regard to case, as Delphi does.
class ComponentProperties
{
public:
    ComponentProperties() = default;
    ComponentProperties(std::initializer_list<ComponentProperty> properties);

    // nullptr when there is no such property.
    const ComponentValue *find(QStringView name) const;
    // Replaces the value of a property already there (keeping its place) or appends it.
    void set(const QString &name, ComponentValue value);

    bool isEmpty() const { return m_properties.isEmpty(); }
    qsizetype size() const { return m_properties.size(); }
    QList<ComponentProperty>::const_iterator begin() const { return m_properties.cbegin(); }
    QList<ComponentProperty>::const_iterator end() const { return m_properties.cend(); }

    friend bool operator==(const ComponentProperties &a, const ComponentProperties &b)
    {
        return a.m_properties == b.m_properties;
    }

private:
    qsizetype indexOf(QStringView name) const; // -1 when absent

    QList<ComponentProperty> m_properties;
    mutable QHash<QString, qsizetype> m_index; // case-folded name -> position, for long lists
};

// "object Name: ClassName", its properties, its child objects, "end".
struct ComponentNode
{
    QString name; // may be empty: "object ClassName"
    QString className;
    ComponentProperties properties;
    QList<ComponentNode> children{};

    friend bool operator==(const ComponentNode &, const ComponentNode &) = default;
};

// Reads one object and its children. Keywords and True/False are taken without
// regard to case; CR LF and LF line ends are both accepted; texts may be written
// as 'quoted runs' with doubled apostrophes, #nnn characters (UTF-16 code units)
// and " +" continuations. Malformed text raises Exception with the line number,
// e.g. "'=' expected on line 3".
ComponentNode ReadComponentText(const QString &text);

// Writes the text the way Delphi does on Windows, so that a text it wrote reads
// and writes back byte for byte: CR LF line ends, two blanks per level, texts
// split into lines of 64 characters with " +", every character outside printable
// ASCII and every apostrophe as #nnn, floats with 18 decimals
// (1.500000000000000000) unless that form does not read back exactly, then as
// the shortest text that does (0.30000000000000004), binary data as 32 bytes
// of hexadecimal per line.
QString WriteComponentText(const ComponentNode &node);

// The published properties of one class: their stored order and declared defaults.
class ComponentClass
{
public:
    struct Property
    {
        QString name; // dotted for sub-object properties
        // Identifier properties also take integers (colours, cursors: named or numbered).
        ComponentValue::Kind kind;
        // The declared default: such a value is left out on writing and put in when
        // absent on reading. None: always written (Delphi's ordinal properties
        // without a default clause, collections).
        std::optional<ComponentValue> defaultValue = std::nullopt;
        // Collections: the class of their items; none takes the items as they are.
        const ComponentClass *itemClass = nullptr;
    };

    ComponentClass(QString name, QList<Property> properties);

    const QString &name() const { return m_name; }
    const QList<Property> &properties() const { return m_properties; }

    // The properties to write: in declared order, those equal to their default left out.
    ComponentProperties store(const ComponentProperties &values) const;
    // The properties read: in declared order, absent ones with a default put in,
    // integers widened for float properties. Like Delphi's reader, raises Exception
    // "Property X does not exist" for a property the class does not declare and
    // "Invalid property value: X" for a value of the wrong kind.
    ComponentProperties load(const ComponentProperties &stored) const;

private:
    using ItemMapping = ComponentProperties (ComponentClass::*)(const ComponentProperties &) const;

    const Property &property(QStringView name) const;
    static ComponentValue conformed(const Property &property, const ComponentValue &value, ItemMapping mapping);

    QString m_name;
    QList<Property> m_properties;
};
