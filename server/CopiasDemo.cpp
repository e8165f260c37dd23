/*
 * Turns tables of the older layout into text copy files. Gravar asks GeracaoAnterior for the
 * tables, keeps those that TabelasCopia lists and writes one file for each; Conteudo builds the
 * file's bytes as a header, the field definitions, a line of column names and then the rows. The
 * definitions are worked out from the values themselves, so definicao and texto switch on the same
 * QVariant types and have to be changed together. The text is gathered as Unicode and encoded only
 * once, at the end.
 */
#include "server/CopiasDemo.h"

#include "platform/Exception.h"
#include "platform/core/SystemText.h"
#include "platform/core/Windows1252.h"
#include "platform/data/Numeric.h"
#include "schema/geracao-anterior/GeracaoAnterior.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

bool nulo(const QVariant &valor)
{
    return !valor.isValid() || valor.isNull();
}

// The column's type as the copy's field definitions name it.
QString definicao(const TTabelaAnterior &tabela, int coluna)
{
    // Starting at 1 means a column without rows, or with nothing but nulls, is still declared as
    // "String,1".
    qsizetype tamanho = 1;
    for (const QVariantList &linha : tabela.linhas) {
        const QVariant &valor = linha.at(coluna);
        if (nulo(valor))
            continue;
        // The first value that is neither null nor text settles the type at once; only text goes
        // on to the next row, looking for the longest. Rows "AB" and "ABCDE" give "String,5", and
        // one text of 251 characters gives "Memo,0".
        switch (valor.typeId()) {
        case QMetaType::QDateTime:
            return u"DateTime,0"_s;
        case QMetaType::QTime:
            return u"Time,0"_s;
        case QMetaType::QByteArray:
            return u"Blob,0"_s;
        case QMetaType::Bool:
            return u"Boolean,0"_s;
        case QMetaType::QString:
            tamanho = qMax(tamanho, valor.toString().size());
            if (tamanho > 250)
                return u"Memo,0"_s;
            break;
        default:
            return u"Float,0"_s; // numbers
        }
    }
    return u"String,%1"_s.arg(tamanho);
}

QString texto(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case QMetaType::QTime:
        return valor.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::Bool:
        return valor.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
        return QString::number(valor.toDouble(), 'f', 2);
    default:
        // Numeric is not a built-in meta type, so it has no constant id for a case label and is
        // recognised here instead.
        if (valor.metaType() == QMetaType::fromType<Numeric>())
            return valor.value<Numeric>().toString();
        return valor.toString();
    }
}

// A quoted value: quotes doubled, '%' and line breaks escaped.
QString entreAspas(const QString &valor)
{
    // Doubling '%' keeps a typed "%0D" apart from an escaped carriage return: it comes out as
    // "%%0D". The text 5" becomes "5""" with its outer quotes.
    QString resultado = u"\""_s;
    for (const QChar c : valor) {
        if (c == u'"')
            resultado += u"\"\""_s;
        else if (c == u'%')
            resultado += u"%%"_s;
        else if (c == u'\r')
            resultado += u"%0D"_s;
        else if (c == u'\n')
            resultado += u"%0A"_s;
        else
            resultado += c;
    }
    return resultado + u'"';
}

} // namespace

QByteArray CopiasDemo::Conteudo(const TTabelaAnterior &tabela)
{
    QString saida = u"@@FILE VERSION@@\r\n251\r\n@@TABLEDEF START@@\r\n"_s;
    for (int i = 0; i < tabela.colunas.size(); ++i)
        saida += tabela.colunas.at(i) + u'=' + definicao(tabela, i) + u"\r\n"_s;
    saida += u"@@TABLEDEF END@@\r\n"_s;
    for (const QString &coluna : tabela.colunas)
        saida += entreAspas(coluna) + u',';
    saida += u"\r\n"_s;
    for (const QVariantList &linha : tabela.linhas) {
        // A null leaves nothing between the commas, while empty text that is not null gives a pair
        // of quotes. The comma after the last value matches the line of names.
        for (const QVariant &valor : linha)
            saida += (nulo(valor) ? QString() : entreAspas(texto(valor))) + u',';
        saida += u"\r\n"_s;
    }
    return Windows1252::encode(saida, tabela.tabela);
}

QStringList CopiasDemo::Gravar(FbTransaction &origem, const QDir &pasta, QDate hoje)
{
    if (!pasta.mkpath(u"."_s))
        throw Exception(u"Não foi possível criar a pasta %1."_s.arg(pasta.absolutePath()));
    QStringList arquivos;
    for (const TTabelaAnterior &tabela : GeracaoAnterior::Gerar(origem, hoje)) {
        if (!GeracaoAnterior::TabelasCopia().contains(tabela.tabela))
            continue;
        const QString caminho = pasta.filePath(tabela.tabela + u"Copia"_s + hoje.toString(u"yyyyMMdd"_s) + u".BAK"_s);
        // QSaveFile puts the file in place only on commit, so a failed write leaves an earlier
        // file of that name as it was. Files already finished in this run stay.
        QSaveFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(Conteudo(tabela)) < 0 || !arquivo.commit())
            throw Exception(u"Não foi possível gravar o arquivo %1: %2"_s.arg(caminho, SystemText::FileError(arquivo)));
        arquivos << caminho;
    }
    return arquivos;
}
