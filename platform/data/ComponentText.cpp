/*
 * Reads the text form of Delphi components into a tree of ComponentNode and writes such a tree
 * back. Parser is a recursive descent over one string, with a single position that moves forward
 * and an exception with the line number at the first error; Writer builds its output in the layout
 * that Parser accepts. Both work on ComponentValue, a kind paired with its data, held in
 * ComponentProperties, an ordered list with names that ignore case. ComponentClass stands apart
 * from the text: it checks such lists against declared properties, dropping defaults on store and
 * restoring them on load.
 */
#include "platform/data/ComponentText.h"

#include "platform/Exception.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

const QString invalidPropertyValue = QStringLiteral("Invalid property value");

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ASCII digits alone; QChar::isDigit would also accept those of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isIdentStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isIdentChar(QChar c)
{
    return isIdentStart(c) || isDigit(c);
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// ---------------------------------------------------------------------------
// Reading

class Parser
{
public:
    // Keeps a view, not a copy: the text must outlive the parser.
    explicit Parser(QStringView text)
        : m_text(text)
    {
    }

    // The text holds exactly one root object; after its "end" nothing but blanks may follow.
    ComponentNode readRoot()
    {
        ComponentNode root = readObject();
        skipBlanks();
        if (!atEnd())
            fail(QStringLiteral("End of text expected"));
        return root;
    }

private:
    // Objects and collections nest; absurdly deep (hostile) text must not exhaust the stack.
    class Nesting
    {
    public:
        explicit Nesting(Parser &parser)
            : m_parser(parser)
        {
            // The hundredth level is accepted and the next refused. Objects and collections share
            // the count, because each can lead to further recursion.
            if (++m_parser.m_depth > MaxDepth)
                m_parser.fail(QStringLiteral("Nesting too deep"));
        }
        ~Nesting() { --m_parser.m_depth; }
        // A copy would lower the depth a second time when destroyed.
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    static constexpr int MaxDepth = 100;

    // Reads "object Name: Class" or "object Class". Properties must come before child objects:
    // once the first child is read, anything other than "object" or "end" is an error.
    ComponentNode readObject()
    {
        const Nesting nesting(*this);
        expectKeyword(u"object");
        ComponentNode node;
        node.className = readName();
        skipBlanks();
        // The first name is taken for the class until a colon shows that it was the object's name:
        // "Button1: TButton" moves Button1 to name and reads TButton as the class.
        if (peek() == u':') {
            ++m_pos;
            node.name = node.className;
            node.className = readName();
        }
        while (!atKeyword(u"end") && !atKeyword(u"object")) {
            ComponentProperty property = readProperty();
            // A property given twice keeps its first place and takes the last value.
            node.properties.set(property.name, std::move(property.value));
        }
        while (!atKeyword(u"end"))
            node.children.append(readObject());
        expectKeyword(u"end");
        return node;
    }

    ComponentProperty readProperty()
    {
        QString name = readDottedName();
        expect(u'=');
        return { name, readValue() };
    }

    // The first character decides the kind, so each reader below starts on its opening character
    // and has to step over it itself.
    ComponentValue readValue()
    {
        skipBlanks();
        requireMore();
        const QChar c = peek();
        if (c == u'\'' || c == u'#')
            return ComponentValue::fromString(readString());
        if (c == u'-' || isDigit(c))
            return readNumber();
        if (isIdentStart(c))
            return readIdentifier();
        switch (c.unicode()) {
        case u'[':
            return ComponentValue::fromSet(readSet());
        case u'(':
            return ComponentValue::fromStringList(readStringList());
        case u'<':
            return ComponentValue::fromCollection(readCollection());
        case u'{':
            return ComponentValue::fromBinary(readBinary());
        default:
            fail(invalidPropertyValue);
        }
    }

    // Quoted runs and #nnn characters, joined by '+' across lines.
    QString readString()
    {
        // Parts that touch, as 'a'#13#10'b', are one part and need no '+'. After blanks a '+' is
        // required to go on; without it the string ends, which is how readStringList tells its
        // entries apart.
        QString text = readStringPart();
        for (skipBlanks(); peek() == u'+'; skipBlanks()) {
            ++m_pos;
            skipBlanks();
            if (peek() != u'\'' && peek() != u'#')
                fail(QStringLiteral("String expected"));
            text += readStringPart();
        }
        return text;
    }

    QString readStringPart()
    {
        QString text;
        for (;;) {
            if (peek() == u'\'')
                text += readQuoted();
            else if (peek() == u'#')
                text += readCharacterCode();
            else
                return text;
        }
    }

    QString readQuoted()
    {
        QString text;
        for (++m_pos;; ++m_pos) {
            // A quoted run cannot cross a line end, which also keeps m_line right, since line
            // feeds are counted in skipBlanks alone.
            if (atEnd() || peek() == u'\n' || peek() == u'\r')
                fail(QStringLiteral("Invalid string constant"));
            if (peek() == u'\'') {
                // 'it''s' gives it's: the first apostrophe of the pair is skipped and the second
                // is added below like any character.
                if (peek(1) != u'\'') {
                    ++m_pos;
                    return text;
                }
                ++m_pos; // a doubled apostrophe
            }
            text += peek();
        }
    }

    QChar readCharacterCode()
    {
        ++m_pos;
        const qsizetype start = m_pos;
        while (isDigit(peek()))
            ++m_pos;
        bool ok = false;
        const uint code = m_text.sliced(start, m_pos - start).toUInt(&ok);
        // A bare '#' or a number too large for uint fails the conversion. The code is one UTF-16
        // unit, so a character above 0xFFFF takes two: #55357#56832 is U+1F600.
        if (!ok || code > 0xFFFF)
            fail(QStringLiteral("Invalid string constant"));
        return QChar(char16_t(code));
    }

    // The spelling decides the kind: "2" is an Integer, "2.0" and "2e0" are Floats. A digit is
    // required after the sign, the point and the exponent, so "1." and "-" are refused.
    ComponentValue readNumber()
    {
        const qsizetype start = m_pos;
        if (peek() == u'-')
            ++m_pos;
        bool isFloat = false;
        skipDigits();
        if (peek() == u'.') {
            ++m_pos;
            skipDigits();
            isFloat = true;
        }
        if (peek() == u'e' || peek() == u'E') {
            ++m_pos;
            if (peek() == u'+' || peek() == u'-')
                ++m_pos;
            skipDigits();
            isFloat = true;
        }
        // Refuses "12abc" and "1.2.3" here, instead of leaving the rest to be taken for the next
        // property.
        if (isIdentChar(peek()) || peek() == u'.')
            fail(QStringLiteral("Invalid numeric value"));
        const QStringView text = m_text.sliced(start, m_pos - start);
        bool ok = false;
        ComponentValue value = isFloat ? ComponentValue::fromFloat(text.toDouble(&ok))
                                       : ComponentValue::fromInteger(text.toLongLong(&ok));
        // The digits are well formed by now, so what fails here is range, such as
        // 9223372036854775808 for an Integer.
        if (!ok)
            fail(QStringLiteral("Invalid numeric value"));
        return value;
    }

    void skipDigits()
    {
        if (!isDigit(peek()))
            fail(QStringLiteral("Invalid numeric value"));
        while (isDigit(peek()))
            ++m_pos;
    }

    ComponentValue readIdentifier()
    {
        const QString name = readDottedName();
        if (sameName(name, u"True"))
            return ComponentValue::fromBool(true);
        if (sameName(name, u"False"))
            return ComponentValue::fromBool(false);
        return ComponentValue::fromIdentifier(name);
    }

    QStringList readSet()
    {
        ++m_pos;
        QStringList elements;
        skipBlanks();
        if (peek() == u']') {
            ++m_pos;
            return elements;
        }
        // A name must follow each comma, so "[a,]" is refused.
        for (;;) {
            elements.append(readName());
            skipBlanks();
            if (peek() == u']') {
                ++m_pos;
                return elements;
            }
            expect(u',');
        }
    }

    QStringList readStringList()
    {
        ++m_pos;
        QStringList lines;
        for (skipBlanks(); peek() != u')'; skipBlanks()) {
            // At the end of the text peek gives NUL, which is never the closing character; without
            // this check the message would ask for a string instead of reporting the end.
            requireMore();
            if (peek() != u'\'' && peek() != u'#')
                fail(QStringLiteral("String expected"));
            lines.append(readString());
        }
        ++m_pos;
        return lines;
    }

    QList<ComponentProperties> readCollection()
    {
        const Nesting nesting(*this);
        ++m_pos;
        QList<ComponentProperties> items;
        for (skipBlanks(); peek() != u'>'; skipBlanks()) {
            expectKeyword(u"item");
            ComponentProperties item;
            // The items have no names or classes. A text cut short inside one fails in
            // readProperty, which needs a name.
            while (!atKeyword(u"end")) {
                ComponentProperty property = readProperty();
                item.set(property.name, std::move(property.value));
            }
            expectKeyword(u"end");
            items.append(item);
        }
        ++m_pos;
        return items;
    }

    QByteArray readBinary()
    {
        ++m_pos;
        QByteArray hex;
        // Blanks may stand anywhere, even between the two digits of a byte; the pairs are formed
        // once the whole run is collected.
        for (skipBlanks(); peek() != u'}'; skipBlanks()) {
            requireMore();
            if (!isHexDigit(peek()))
                fail(QStringLiteral("Invalid binary value"));
            hex += peek().toLatin1();
            ++m_pos;
        }
        if (hex.size() % 2 != 0)
            fail(QStringLiteral("Invalid binary value"));
        ++m_pos;
        return QByteArray::fromHex(hex);
    }

    QString readName()
    {
        skipBlanks();
        requireMore();
        if (!isIdentStart(peek()))
            fail(QStringLiteral("Identifier expected"));
        const qsizetype start = m_pos;
        while (isIdentChar(peek()))
            ++m_pos;
        return m_text.sliced(start, m_pos - start).toString();
    }

    // A sub-object property (Font.Name) or a reference to another form's component.
    QString readDottedName()
    {
        QString name = readName();
        // The dot must touch the name before it.
        while (peek() == u'.') {
            ++m_pos;
            name += u'.' + readName();
        }
        return name;
    }

    // Skips blanks but leaves the word itself unread. The character after it is checked so that a
    // property called EndDate is not taken for "end".
    bool atKeyword(QStringView word)
    {
        skipBlanks();
        return m_text.sliced(m_pos).startsWith(word, Qt::CaseInsensitive) && !isIdentChar(peek(word.size()));
    }

    void expectKeyword(QStringView word)
    {
        if (!atKeyword(word)) {
            // A text that stops early is reported as such, not as a missing keyword.
            requireMore();
            fail(QStringLiteral("'%1' expected").arg(word));
        }
        m_pos += word.size();
    }

    void expect(QChar c)
    {
        skipBlanks();
        requireMore();
        if (peek() != c)
            fail(QStringLiteral("'%1' expected").arg(c));
        ++m_pos;
    }

    // Every control character is a blank, as in Delphi's parser.
    void skipBlanks()
    {
        // peek gives NUL past the end, which counts as a blank, so atEnd must be tested first or
        // the loop would not stop. Counting line feeds alone makes CR LF one line.
        for (; !atEnd() && peek() <= u' '; ++m_pos) {
            if (peek() == u'\n')
                ++m_line;
        }
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // A NUL past the end ends every loop that looks for a character.
    QChar peek(qsizetype ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar(); }

    void requireMore() const
    {
        if (atEnd())
            fail(QStringLiteral("Unexpected end of text"));
    }

    // Never returns, which is why readValue may end on a call to it without a value.
    [[noreturn]] void fail(const QString &message) const
    {
        throw Exception(QStringLiteral("%1 on line %2").arg(message).arg(m_line));
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_depth = 0;
};

// ---------------------------------------------------------------------------
// Writing

class Writer
{
public:
    // The output gathers in m_out, so a Writer serves for one tree; a second call would append to
    // the first text.
    QString write(const ComponentNode &root)
    {
        writeObject(root);
        return m_out;
    }

private:
    static constexpr qsizetype LineLength = 64;
    // 32 bytes make 64 hexadecimal digits, the same width as a line of string text.
    static constexpr qsizetype BytesPerLine = 32;
    static constexpr QStringView LineBreak = u"\r\n";

    void writeObject(const ComponentNode &node)
    {
        writeIndent();
        put(u"object ");
        if (!node.name.isEmpty()) {
            put(node.name);
            put(u": ");
        }
        put(node.className);
        put(LineBreak);
        ++m_level;
        // Properties go before children, the order readObject insists on.
        writeProperties(node.properties);
        for (const ComponentNode &child : node.children)
            writeObject(child);
        --m_level;
        writeIndent();
        put(u"end");
        put(LineBreak);
    }

    void writeProperties(const ComponentProperties &properties)
    {
        for (const ComponentProperty &property : properties) {
            writeIndent();
            put(property.name);
            put(u" = ");
            writeValue(property.value);
            put(LineBreak);
        }
    }

    void writeValue(const ComponentValue &value)
    {
        switch (value.kind()) {
        case ComponentValue::Kind::String:
            writeString(value.toString());
            break;
        case ComponentValue::Kind::Integer:
            put(QString::number(value.toInteger()));
            break;
        case ComponentValue::Kind::Float:
            put(floatText(value.toFloat()));
            break;
        // Holds a QString like String does, but goes out without quotes; the kind is what keeps
        // the two apart when read back.
        case ComponentValue::Kind::Identifier:
            put(value.toString());
            break;
        case ComponentValue::Kind::Boolean:
            put(value.toBool() ? u"True" : u"False");
            break;
        case ComponentValue::Kind::Set:
            put(u"[");
            put(value.toStringList().join(u", "));
            put(u"]");
            break;
        case ComponentValue::Kind::StringList:
            writeStringList(value.toStringList());
            break;
        case ComponentValue::Kind::Collection:
            writeCollection(value.toCollection());
            break;
        case ComponentValue::Kind::Binary:
            writeBinary(value.toBinary());
            break;
        }
    }

    // The apostrophe is left out, so it is written as #39 and not doubled: "it's" becomes
    // 'it'#39's'. Parser reads both forms alike.
    static bool isQuotable(QChar c) { return c >= u' ' && c != u'\'' && c.unicode() <= 127; }

    // Runs of printable ASCII between apostrophes, anything else as #nnn; a text
    // longer than a line starts on the next line and is cut every 64 characters.
    void writeString(const QString &text)
    {
        // The loop below would write nothing for an empty text, leaving a property without a
        // value.
        if (text.isEmpty()) {
            put(u"''");
            return;
        }
        ++m_level;
        if (text.size() > LineLength)
            newLine();
        qsizetype i = 0;
        qsizetype lineStart = 0;
        while (i < text.size()) {
            if (isQuotable(text[i])) {
                const qsizetype runStart = i;
                do
                    ++i;
                while (i < text.size() && isQuotable(text[i]) && i - lineStart < LineLength);
                put(u"'");
                put(QStringView(text).sliced(runStart, i - runStart));
                put(u"'");
            } else {
                put(u"#");
                put(QString::number(text[i].unicode()));
                ++i;
            }
            if (i - lineStart >= LineLength && i < text.size()) {
                put(u" +");
                newLine();
                lineStart = i;
            }
        }
        --m_level;
    }

    void writeStringList(const QStringList &lines)
    {
        put(u"(");
        ++m_level;
        for (const QString &line : lines) {
            newLine();
            writeString(line);
        }
        --m_level;
        put(u")");
    }

    // The closing '>' follows the last item's "end" on its line.
    void writeCollection(const QList<ComponentProperties> &items)
    {
        put(u"<");
        ++m_level;
        for (const ComponentProperties &item : items) {
            newLine();
            put(u"item");
            put(LineBreak);
            ++m_level;
            // Each property ends with a line break, so "end" needs an indent but no new line
            // before it.
            writeProperties(item);
            --m_level;
            writeIndent();
            put(u"end");
        }
        --m_level;
        put(u">");
    }

    void writeBinary(const QByteArray &data)
    {
        put(u"{");
        ++m_level;
        // 31 bytes stay beside the brace; 32 already go to a line of their own, and 40 make lines
        // of 32 and 8.
        const bool multiLine = data.size() >= BytesPerLine;
        for (qsizetype i = 0; i < data.size(); i += BytesPerLine) {
            if (multiLine)
                newLine();
            put(QString::fromLatin1(data.mid(i, BytesPerLine).toHex().toUpper()));
        }
        --m_level;
        put(u"}");
    }

    // Delphi's FloatToStrF(value, ffFixed, 16, 18): rounded to 16 significant
    // digits (and to 18 decimals), then padded with zeros to 18 decimals.
    // A value that form does not give back exactly (0.30000000000000004) is
    // written as the shortest text that does.
    static QString floatText(double value)
    {
        constexpr int Decimals = 18;
        if (value == 0)
            value = 0; // no "-0"
        const QString scientific = QString::number(value, 'e', 15);
        // The exponent is read from the rounded text, so a value that rounds up to the next power
        // of ten is counted with its new digit.
        const int exponent = scientific.sliced(scientific.indexOf(u'e') + 1).toInt();
        // 1234.5 has exponent 3, so 12 decimals carry its 16 digits and 6 zeros follow. 1e20 is
        // clamped to none and gets its point added below.
        const int decimals = std::clamp(15 - exponent, 0, Decimals);
        QString text = QString::number(value, 'f', decimals);
        if (decimals == 0)
            text += u'.';
        text += QString(Decimals - decimals, u'0');
        // 1e-20 comes out as zero with 18 decimals, does not read back as itself, and so takes the
        // shortest form.
        if (text.toDouble() == value || !std::isfinite(value))
            return text;
        QString shortest = QString::number(value, 'g', QLocale::FloatingPointShortest);
        // Read back as a float, not an integer.
        if (!shortest.contains(u'.') && !shortest.contains(u'e'))
            shortest += QStringLiteral(".0");
        return shortest;
    }

    void newLine()
    {
        put(LineBreak);
        writeIndent();
    }

    void writeIndent() { m_out += QString(2 * m_level, u' '); }
    void put(QStringView text) { m_out += text; }
    QString m_out;
    int m_level = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// ComponentValue

ComponentValue::ComponentValue()
    : ComponentValue(Kind::String, QString())
{
}

// The kind is kept beside the variant because the data type alone is ambiguous: String and
// Identifier both hold a QString, Set and StringList both a QStringList. The from... functions
// pair the two correctly.
ComponentValue::ComponentValue(Kind kind, Data data)
    : m_kind(kind)
    , m_data(std::move(data))
{
}

ComponentValue ComponentValue::fromString(QString text)
{
    return { Kind::String, std::move(text) };
}

ComponentValue ComponentValue::fromInteger(qint64 value)
{
    return { Kind::Integer, value };
}

ComponentValue ComponentValue::fromFloat(double value)
{
    return { Kind::Float, value };
}

ComponentValue ComponentValue::fromIdentifier(QString name)
{
    return { Kind::Identifier, std::move(name) };
}

ComponentValue ComponentValue::fromBool(bool value)
{
    return { Kind::Boolean, value };
}

ComponentValue ComponentValue::fromSet(QStringList elements)
{
    return { Kind::Set, std::move(elements) };
}

ComponentValue ComponentValue::fromStringList(QStringList lines)
{
    return { Kind::StringList, std::move(lines) };
}

ComponentValue ComponentValue::fromCollection(QList<ComponentProperties> items)
{
    return { Kind::Collection, std::move(items) };
}

ComponentValue ComponentValue::fromBinary(QByteArray data)
{
    return { Kind::Binary, std::move(data) };
}

namespace {

// Gives a reference into the value's own data, or throws when it holds another type.
template<typename T>
const T &valueAs(const auto &data)
{
    if (const T *value = std::get_if<T>(&data))
        return *value;
    throw Exception(invalidPropertyValue);
}

} // namespace

QString ComponentValue::toString() const
{
    return valueAs<QString>(m_data);
}

qint64 ComponentValue::toInteger() const
{
    return valueAs<qint64>(m_data);
}

double ComponentValue::toFloat() const
{
    // An Integer can be asked for as a Float; beyond 2^53 the conversion may round.
    if (m_kind == Kind::Integer)
        return double(toInteger());
    return valueAs<double>(m_data);
}

bool ComponentValue::toBool() const
{
    return valueAs<bool>(m_data);
}

QStringList ComponentValue::toStringList() const
{
    return valueAs<QStringList>(m_data);
}

// The reference lasts no longer than this value does.
const QList<ComponentProperties> &ComponentValue::toCollection() const
{
    return valueAs<QList<ComponentProperties>>(m_data);
}

QByteArray ComponentValue::toBinary() const
{
    return valueAs<QByteArray>(m_data);
}

bool operator==(const ComponentValue &a, const ComponentValue &b)
{
    // The kind counts too: the identifier Red differs from the string 'Red', and the Integer 1
    // from the Float 1.0.
    return a.m_kind == b.m_kind && a.m_data == b.m_data;
}

// ---------------------------------------------------------------------------
// ComponentProperties

ComponentProperties::ComponentProperties(std::initializer_list<ComponentProperty> properties)
{
    // Goes through set, so a repeated name leaves one entry with the last value.
    for (const ComponentProperty &property : properties)
        set(property.name, property.value);
}

// Lists this short are searched; longer ones keep an index by folded name,
// so that reading many properties stays linear.
constexpr qsizetype IndexedFrom = 16;

qsizetype ComponentProperties::indexOf(QStringView name) const
{
    if (m_properties.size() < IndexedFrom) {
        for (qsizetype i = 0; i < m_properties.size(); ++i) {
            if (sameName(m_properties[i].name, name))
                return i;
        }
        return -1;
    }
    // The index is filled at the first lookup that finds its size different from the list's, even
    // though this method is const.
    if (m_index.size() != m_properties.size()) {
        m_index.clear();
        m_index.reserve(m_properties.size());
        for (qsizetype i = 0; i < m_properties.size(); ++i)
            m_index.insert(m_properties[i].name.toCaseFolded(), i);
    }
    return m_index.value(name.toString().toCaseFolded(), -1);
}

const ComponentValue *ComponentProperties::find(QStringView name) const
{
    const qsizetype i = indexOf(name);
    // Points into the list, so a later set may leave the pointer invalid.
    return i < 0 ? nullptr : &m_properties[i].value;
}

void ComponentProperties::set(const QString &name, ComponentValue value)
{
    const qsizetype i = indexOf(name);
    if (i >= 0) {
        // The value alone changes; the entry keeps its place and the spelling it was first given.
        m_properties[i].value = std::move(value);
        return;
    }
    m_properties.append({ name, std::move(value) });
    // Extends an index that was complete before the append. Setting a 17th name builds it with 16
    // entries in indexOf and adds the new one here; otherwise each addition would force a full
    // rebuild.
    if (!m_index.isEmpty() && m_index.size() == m_properties.size() - 1)
        m_index.insert(name.toCaseFolded(), m_properties.size() - 1);
}

// ---------------------------------------------------------------------------
// Text

ComponentNode ReadComponentText(const QString &text)
{
    return Parser(text).readRoot();
}

QString WriteComponentText(const ComponentNode &node)
{
    return Writer().write(node);
}

// ---------------------------------------------------------------------------
// ComponentClass

ComponentClass::ComponentClass(QString name, QList<Property> properties)
    : m_name(std::move(name))
    , m_properties(std::move(properties))
{
}

// Throws for an undeclared name; store and load call it for that check and ignore the result.
const ComponentClass::Property &ComponentClass::property(QStringView name) const
{
    const auto found = std::find_if(m_properties.cbegin(), m_properties.cend(),
                                    [name](const Property &p) { return sameName(p.name, name); });
    if (found == m_properties.cend())
        throw Exception(QStringLiteral("Property %1 does not exist").arg(name));
    return *found;
}

ComponentValue ComponentClass::conformed(const Property &property, const ComponentValue &value, ItemMapping mapping)
{
    using Kind = ComponentValue::Kind;
    // A whole number in the text is read as an Integer, so "Width = 2" is valid for a Float
    // property and is converted.
    if (property.kind == Kind::Float && value.kind() == Kind::Integer)
        return ComponentValue::fromFloat(value.toFloat());
    // Passes through unchanged and remains an Integer.
    if (property.kind == Kind::Identifier && value.kind() == Kind::Integer)
        return value;
    if (value.kind() != property.kind)
        throw Exception(QStringLiteral("%1: %2").arg(invalidPropertyValue, property.name));
    // A collection without an item class is accepted with its items unchecked.
    if (property.kind != Kind::Collection || !property.itemClass)
        return value;
    QList<ComponentProperties> items;
    // mapping is store or load, so nested items, and collections within them, get the same
    // treatment as the outer list.
    for (const ComponentProperties &item : value.toCollection())
        items.append((property.itemClass->*mapping)(item));
    return ComponentValue::fromCollection(std::move(items));
}

// The result follows the declared order, not that of values. Unknown names are refused before
// anything is built.
ComponentProperties ComponentClass::store(const ComponentProperties &values) const
{
    for (const ComponentProperty &value : values)
        property(value.name);
    ComponentProperties stored;
    for (const Property &p : m_properties) {
        const ComponentValue *value = values.find(p.name);
        if (!value)
            continue;
        ComponentValue written = conformed(p, *value, &ComponentClass::store);
        // Compared after conforming, so an Integer 0 equals a Float default of 0. A property
        // without a default is written whenever it has a value.
        if (written != p.defaultValue)
            stored.set(p.name, std::move(written));
    }
    return stored;
}

// The counterpart of store: a property left out gets its default back, and one without a default
// stays absent from the result.
ComponentProperties ComponentClass::load(const ComponentProperties &stored) const
{
    for (const ComponentProperty &value : stored)
        property(value.name);
    ComponentProperties loaded;
    for (const Property &p : m_properties) {
        if (const ComponentValue *value = stored.find(p.name))
            loaded.set(p.name, conformed(p, *value, &ComponentClass::load));
        else if (p.defaultValue)
            loaded.set(p.name, *p.defaultValue);
    }
    return loaded;
}
