/*
 * Reads a CSV copy of a table into typed rows and appends such rows to a memory table. Ler decodes
 * the bytes, walks the "@@" sections line by line to collect field definitions, takes the first
 * line outside them as the header, then reads records to the end. Leitor holds the reading
 * position and line number that both phases share, so the header must be consumed before registro
 * is called for the data. Each value passes through tipado, which separates NULL, a typed value
 * and unreadable text. Carregar then matches columns to the table's fields by name.
 */
#include "client/maintenance/CopiaCsv.h"

#include "platform/Exception.h"
#include "platform/core/SystemText.h"
#include "platform/core/Windows1252.h"
#include "platform/data/FieldValue.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

int TCopiaCsv::coluna(QStringView nome) const
{
    // Case is ignored and the first match wins if a name occurs twice.
    for (int i = 0; i < campos.size(); ++i)
        if (campos.at(i).name.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

FieldType tipoDe(QString nome)
{
    nome = nome.trimmed().toLower();
    // "ftString" and "String" both end up as "string" for the lookup.
    if (nome.startsWith(u"ft"_s))
        nome.remove(0, 2);
    static const QHash<QString, FieldType> tipos = {
        { u"string"_s, FieldType::String },      { u"widestring"_s, FieldType::String },
        { u"fixedchar"_s, FieldType::String },   { u"fixedwidechar"_s, FieldType::String },
        { u"guid"_s, FieldType::String },        { u"memo"_s, FieldType::Memo },
        { u"widememo"_s, FieldType::Memo },      { u"fmtmemo"_s, FieldType::Memo },
        { u"smallint"_s, FieldType::Integer },   { u"integer"_s, FieldType::Integer },
        { u"word"_s, FieldType::Integer },       { u"autoinc"_s, FieldType::Integer },
        { u"shortint"_s, FieldType::Integer },   { u"byte"_s, FieldType::Integer },
        { u"largeint"_s, FieldType::LargeInt },  { u"float"_s, FieldType::Float },
        { u"currency"_s, FieldType::Float },     { u"bcd"_s, FieldType::Float },
        { u"fmtbcd"_s, FieldType::Float },       { u"extended"_s, FieldType::Float },
        { u"single"_s, FieldType::Float },       { u"date"_s, FieldType::Date },
        { u"time"_s, FieldType::Time },          { u"datetime"_s, FieldType::DateTime },
        { u"timestamp"_s, FieldType::DateTime }, { u"boolean"_s, FieldType::Boolean },
        { u"blob"_s, FieldType::Blob },          { u"graphic"_s, FieldType::Blob },
        { u"bytes"_s, FieldType::Blob },         { u"varbytes"_s, FieldType::Blob },
    };
    // An unknown type name is read as text, so its values are kept as they stand instead of being
    // refused.
    return tipos.value(nome, FieldType::String);
}

// "NAME=Type,Size,..."
FieldDef definicao(const QString &linha)
{
    // The line must contain '=', which Ler checks first. "RAZSOC=String,40" gives the name RAZSOC,
    // type String and size 40. The size is read for String only, and a missing or non-numeric one
    // becomes 0.
    FieldDef def;
    const qsizetype igual = linha.indexOf(u'=');
    def.name = linha.left(igual).trimmed();
    const QStringList partes = linha.mid(igual + 1).split(u',');
    def.type = tipoDe(partes.value(0));
    if (def.type == FieldType::String)
        def.size = partes.value(1).trimmed().toInt();
    return def;
}

struct Valor
{
    QString texto;
    // Tells "" from nothing at all: for a text field the first is an empty text, the second NULL.
    bool entreAspas = false;
};

int hexa(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    const QChar m = c.toUpper();
    if (m >= u'A' && m <= u'F')
        return m.unicode() - u'A' + 10;
    // -1 marks a character that is no hex digit, which lets escapado treat the '%' before it as
    // plain text.
    return -1;
}

// Splits the records after the header: quoted values may hold line breaks.
class Leitor
{
public:
    // Keeps only a view, so the text passed in must outlive the reader.
    explicit Leitor(QStringView texto)
        : m_texto(texto)
    {
    }

    bool fim() const { return m_pos >= m_texto.size(); }
    int linha() const { return m_linha; }

    // The next record's values; empty for a blank line.
    QList<Valor> registro()
    {
        QList<Valor> valores;
        Valor atual;
        bool temValor = false;
        while (m_pos < m_texto.size()) {
            const QChar c = m_texto.at(m_pos);
            // A quote opens a quoted value only as its first character; later, as in ab"c, it is
            // kept as data. Text between a closing quote and the next comma is joined to the same
            // value.
            if (c == u'"' && !temValor) {
                atual.entreAspas = true;
                temValor = true;
                ++m_pos;
                lerAspas(atual.texto);
                continue;
            }
            if (c == u',') {
                valores << atual;
                atual = {};
                temValor = false;
                ++m_pos;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                pularQuebra();
                break;
            }
            atual.texto += escapado();
            temValor = true;
        }
        // After a comma one more value is due even if nothing follows, so a trailing delimiter
        // leaves a bare empty value at the end, which Ler removes where it is surplus. A blank
        // line has neither value nor comma and gives an empty list.
        if (temValor || !valores.isEmpty())
            valores << atual;
        return valores;
    }

    // A line as it is (the sections before the header).
    QString linhaCrua()
    {
        const qsizetype inicio = m_pos;
        while (m_pos < m_texto.size() && m_texto.at(m_pos) != u'\r' && m_texto.at(m_pos) != u'\n')
            ++m_pos;
        const QString resultado = m_texto.mid(inicio, m_pos - inicio).toString();
        pularQuebra();
        return resultado;
    }

private:
    void pularQuebra()
    {
        // CR LF, a lone CR and a lone LF each count as one line break.
        if (m_pos < m_texto.size() && m_texto.at(m_pos) == u'\r')
            ++m_pos;
        if (m_pos < m_texto.size() && m_texto.at(m_pos) == u'\n')
            ++m_pos;
        ++m_linha;
    }

    // One character, or the one an escape stands for.
    QString escapado()
    {
        // The caller must make sure a character is left. An escaped character goes straight into
        // the value and is not looked at again, so %2C adds a comma without ending the value and
        // %22 adds a quote without closing it.
        const QChar c = m_texto.at(m_pos++);
        if (c != u'%')
            return QString(c);
        // Tested before the hex digits, so "%%41" reads as the text "%41" and not as "A".
        if (m_pos < m_texto.size() && m_texto.at(m_pos) == u'%') {
            ++m_pos;
            return u"%"_s;
        }
        if (m_pos + 1 < m_texto.size()) {
            const int alto = hexa(m_texto.at(m_pos));
            const int baixo = hexa(m_texto.at(m_pos + 1));
            if (alto >= 0 && baixo >= 0) {
                m_pos += 2;
                // For "%41" the digits 4 and 1 give 4 * 16 + 1 = 65, the letter A.
                return QString(Windows1252::toChar(static_cast<unsigned char>(alto * 16 + baixo)));
            }
        }
        // A '%' without two hex digits after it stands for itself; the characters behind it are
        // read normally.
        return u"%"_s;
    }

    // Starts just behind the opening quote and stops just behind the closing one. Reaching the end
    // of the text first is an error, since the rest of the file would otherwise vanish into one
    // value.
    void lerAspas(QString &destino)
    {
        while (m_pos < m_texto.size()) {
            const QChar c = m_texto.at(m_pos);
            if (c == u'"') {
                if (m_pos + 1 < m_texto.size() && m_texto.at(m_pos + 1) == u'"') {
                    destino += u'"';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return;
            }
            // Line breaks inside quotes bypass pularQuebra, so they are counted here to keep later
            // messages on the right line.
            if (c == u'\n')
                ++m_linha;
            destino += escapado();
        }
        throw Exception(u"Arquivo de cópia inválido: aspas sem fechamento na linha %1."_s.arg(m_linha));
    }

    QStringView m_texto;
    qsizetype m_pos = 0;
    int m_linha = 1;
};

QDateTime dataHora(const QString &texto)
{
    static const QStringList formatos = {
        u"yyyy-MM-dd HH:mm:ss.zzz"_s, u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-ddTHH:mm:ss.zzz"_s, u"yyyy-MM-ddTHH:mm:ss"_s,
        u"yyyy-MM-dd HH:mm"_s,        DateTimeDisplayFormat,    u"dd/MM/yyyy HH:mm"_s,
    };
    // A format has to match the whole text, so the forms are tried in turn and the first valid
    // reading is taken. A date alone becomes midnight of that day; text matching none gives an
    // invalid QDateTime.
    for (const QString &formato : formatos) {
        const QDateTime valor = QDateTime::fromString(texto, formato);
        if (valor.isValid())
            return valor;
    }
    for (const QString &formato : { u"yyyy-MM-dd"_s, DateDisplayFormat }) {
        const QDate data = QDate::fromString(texto, formato);
        if (data.isValid())
            return QDateTime(data, QTime(0, 0));
    }
    return {};
}

// There are three outcomes: nullopt for text that does not read as the type, an invalid QVariant
// for NULL, and otherwise the typed value.
std::optional<QVariant> tipado(const Valor &valor, FieldType tipo)
{
    const QString texto = valor.texto;
    // A quoted empty value stays an empty text in text fields, but is NULL in a number, date or
    // other non-text field.
    if (texto.isEmpty() && (!valor.entreAspas || !FieldValue::isText(tipo)))
        return QVariant();
    bool ok = false;
    switch (tipo) {
    case FieldType::Integer: {
        // A number beyond the range of int, such as 3000000000, also leaves ok false and is
        // refused.
        const int v = texto.trimmed().toInt(&ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    case FieldType::LargeInt: {
        const qint64 v = texto.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    case FieldType::Float:
    case FieldType::Numeric: {
        QString numero = texto.trimmed();
        // A comma counts as the decimal sign only when there is no point: "12,5" reads as 12.5,
        // while "1,234.5" keeps its comma and is refused.
        if (!numero.contains(u'.'))
            numero.replace(u',', u'.');
        const double v = numero.toDouble(&ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    case FieldType::Boolean: {
        const QString v = texto.trimmed();
        if (v.compare(u"True"_s, Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (v.compare(u"False"_s, Qt::CaseInsensitive) == 0)
            return QVariant(false);
        return std::nullopt;
    }
    case FieldType::Date: {
        const QDateTime v = dataHora(texto.trimmed());
        return v.isValid() ? std::optional<QVariant>(v.date()) : std::nullopt;
    }
    case FieldType::Time: {
        // A time may also come with a date in front; only its time part is kept.
        QTime v = QTime::fromString(texto.trimmed(), u"HH:mm:ss"_s);
        if (!v.isValid())
            v = dataHora(texto.trimmed()).time();
        return v.isValid() ? std::optional<QVariant>(v) : std::nullopt;
    }
    case FieldType::DateTime: {
        const QDateTime v = dataHora(texto.trimmed());
        return v.isValid() ? std::optional<QVariant>(v) : std::nullopt;
    }
    case FieldType::Blob:
        // The text was decoded from Windows-1252, so encoding it the same way turns it back into
        // bytes.
        return QVariant(Windows1252::encode(texto, u"conteúdo"_s));
    default:
        return QVariant(texto);
    }
}

} // namespace

TCopiaCsv CopiaCsv::Ler(QByteArrayView conteudo)
{
    const QString texto = Windows1252::decode(conteudo);
    Leitor leitor(texto);
    QList<FieldDef> definicoes;
    QString secao; // the "@@X START@@" section we are in
    bool versao = false; // the line after "@@FILE VERSION@@" is its number
    QList<Valor> cabecalho;
    while (!leitor.fim()) {
        const QString linha = leitor.linhaCrua();
        const QString limpa = linha.trimmed();
        if (limpa.startsWith(u"@@"_s)) {
            const QString marca = limpa.toUpper();
            versao = marca == u"@@FILE VERSION@@"_s;
            // Dropping the 8 characters of " START@@" leaves "@@TABLEDEF". Any other marker, an
            // END included, clears the section.
            secao = marca.endsWith(u" START@@"_s) ? marca.chopped(8) : QString();
            continue;
        }
        if (limpa.isEmpty())
            continue;
        // Blank lines were passed over above, so the version number may follow its marker after
        // some of them.
        if (versao) {
            versao = false;
            continue;
        }
        if (!secao.isEmpty()) {
            if (secao == u"@@TABLEDEF"_s && limpa.contains(u'='))
                definicoes << definicao(limpa);
            continue;
        }
        // A reader of its own splits the header, as leitor has already moved past that line and
        // stands at the first record.
        Leitor linhaCabecalho(linha);
        cabecalho = linhaCabecalho.registro();
        break;
    }
    if (cabecalho.isEmpty())
        throw Exception(u"Arquivo de cópia inválido: falta o cabeçalho com os nomes dos campos."_s);
    if (cabecalho.constLast().texto.isEmpty() && !cabecalho.constLast().entreAspas)
        cabecalho.removeLast(); // the record delimiter

    TCopiaCsv copia;
    for (const Valor &nome : cabecalho) {
        FieldDef def;
        def.name = nome.texto.trimmed();
        // If a name is defined more than once, the last definition wins. It also replaces the
        // name, so its spelling prevails over the header's.
        for (const FieldDef &d : std::as_const(definicoes))
            if (d.name.compare(def.name, Qt::CaseInsensitive) == 0)
                def = d;
        copia.campos << def;
    }
    const int colunas = int(copia.campos.size());
    while (!leitor.fim()) {
        // Taken before reading, because a quoted value can span lines and messages should name the
        // line where the record starts.
        const int numeroLinha = leitor.linha();
        QList<Valor> valores = leitor.registro();
        if (valores.isEmpty())
            continue;
        // Only a value beyond the column count is taken for the record delimiter. With two
        // columns, "1","a", loses its third value, while "1", keeps its second as NULL.
        if (valores.size() == colunas + 1 && valores.constLast().texto.isEmpty() && !valores.constLast().entreAspas)
            valores.removeLast();
        if (valores.size() > colunas)
            throw Exception(u"Arquivo de cópia inválido: a linha %1 tem %2 valores para %3 campos."_s.arg(numeroLinha)
                                .arg(valores.size())
                                .arg(colunas));
        QVariantList linha;
        for (int i = 0; i < colunas; ++i) {
            // A record shorter than the header is filled up with NULLs.
            const Valor valor = i < valores.size() ? valores.at(i) : Valor();
            const std::optional<QVariant> v = tipado(valor, copia.campos.at(i).type);
            // The texts go into one arg call, so a "%2" inside the file's value is not taken for a
            // placeholder.
            if (!v)
                throw Exception(u"Arquivo de cópia inválido: valor \"%1\" do campo %2 na linha %3."_s.arg(
                    valor.texto, copia.campos.at(i).name, QString::number(numeroLinha)));
            linha << *v;
        }
        copia.linhas << linha;
    }
    return copia;
}

TCopiaCsv CopiaCsv::LerArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(u"Não foi possível abrir o arquivo %1: %2"_s.arg(caminho, SystemText::FileError(arquivo)));
    try {
        return Ler(arquivo.readAll());
    } catch (const Exception &erro) {
        // Ler does not know the file, so its name is put before the message here.
        throw Exception(QFileInfo(caminho).fileName() + u": "_s + erro.message());
    }
}

void CopiaCsv::Carregar(MemTable &tabela, const TCopiaCsv &copia, bool porTexto)
{
    // Fields are looked up once, not for each row; every pair joins a column's index in the file
    // to the table's field.
    QList<std::pair<int, Field *>> pares;
    for (int i = 0; i < copia.campos.size(); ++i)
        if (Field *campo = tabela.findField(copia.campos.at(i).name))
            pares << std::pair{ i, campo };
    for (const QVariantList &linha : copia.linhas) {
        tabela.append();
        try {
            for (const auto &[coluna, campo] : std::as_const(pares)) {
                const QVariant &valor = linha.at(coluna);
                if (FieldValue::isNull(valor))
                    campo->clear();
                else if (porTexto)
                    campo->setAsString(FieldValue::toText(valor));
                else
                    campo->setValue(valor);
            }
            tabela.post();
        } catch (...) {
            // Drops the half-filled row so the table is not left in insert state. Rows already
            // posted stay in the table.
            tabela.cancel();
            throw;
        }
    }
}
