/*
 * Keeps the rules of the label list: its table, the sheet stocks, the file format and the fitting
 * of printed lines, with no widget involved. LerArquivoEtiquetas adds its labels through Insere,
 * so texts from a file are cut to the field sizes like those of other callers. Total,
 * PrepararImpressao and ArquivoEtiquetas walk the whole list with its controls disabled, and so
 * move its current row. The two line builders split their text into a start, a middle and an end
 * and leave the fitting to EncurtarMeio, which knows no font and relies on the caller's measuring
 * function.
 */
#include "client/backoffice/EtiquetasRegras.h"

#include "platform/Exception.h"
#include "platform/data/EditMask.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace EtiquetasRegras {

namespace {

// Millimetres in an inch: a top margin of 0.5 becomes 12.7 mm.
constexpr double kPolegada = 25.4;
const QString kCarta = u"Carta(21,59 cm. X 27,94 cm."_s;

// Published sheet layouts (inches): 5261 2 x 10 of 1 x 4, margins 0.5 top
// and 0.15625 left, 0.1875 between columns; 5267 4 x 20 of 0.5 x 1.75,
// 0.5 and 0.28125, 0.3125 between columns; 5196 3 x 3 of 2.75 x 2.75, 0.5
// and 0.125, 0.25 between rows; 5164 2 x 3 of 3.33 x 4, 0.5 and 0.15625,
// 0.1875 between columns; 5160 3 x 10 of 1 x 2.625, 0.5 and 0.1875, 0.125
// between columns.
TEstoque estoque(int etiqueta, const QString &sigla, const QString &descricao, double topo, double esquerda,
                 double altura, double largura, double entreColunas, double entreLinhas, int colunas, int linhas)
{
    // The height comes before the width in the parameters but after it in TEstoque, so the order
    // here matters. Stock 5160 gets topo 12.7, esquerda 4.7625, largura 66.675 and altura 25.4.
    return { etiqueta,
             sigla,
             descricao,
             kCarta,
             topo * kPolegada,
             esquerda * kPolegada,
             largura * kPolegada,
             altura * kPolegada,
             entreColunas * kPolegada,
             entreLinhas * kPolegada,
             colunas,
             linhas };
}

// Cuts the text to the field's declared size, so "PARANA" in UF is stored as "PA"; a size of 0 is
// taken as no limit.
void texto(DataSet &lista, QStringView campo, const QString &valor)
{
    Field &field = lista.fieldByName(campo);
    field.setValue(field.size() > 0 ? valor.left(field.size()) : valor);
}

// The text fields ArquivoEtiquetas writes; CODCLI and QTDE go apart as numbers.
// LerArquivoEtiquetas names its fields itself, so a new field has to be added in both places.
const QStringList kCamposTexto
    = { u"RAZSOC"_s, u"CIDADE"_s, u"UF"_s, u"CEP"_s, u"ENDERECO"_s, u"COMPLEMENTO"_s, u"BAIRRO"_s };

// Does not return, so the code after a call can count on the check having passed.
[[noreturn]] void arquivoInvalido()
{
    throw Exception(u"O arquivo não é uma lista de etiquetas."_s);
}

// A whole number of the file, null when absent or null; refused past `maior`.
QVariant inteiroDoArquivo(const QJsonValue &valor, qint64 maior = std::numeric_limits<int>::max())
{
    if (valor.isUndefined() || valor.isNull())
        return {};
    if (!valor.isDouble())
        arquivoInvalido();
    qint64 numero = 0;
    // An integer the JSON parser kept in 64 bits is taken directly, so a long customer code loses
    // no digit. A number held as double has to be whole: 2.5 is refused.
    if (valor.toVariant().typeId() == QMetaType::LongLong) {
        numero = valor.toInteger();
    } else {
        // Past 2^53 a double holds no exact whole number.
        const double lido = valor.toDouble();
        if (lido != std::trunc(lido) || std::abs(lido) > 9007199254740992.0)
            arquivoInvalido();
        numero = qint64(lido);
    }
    // The range is the same on both sides of zero: with the default limit, 2147483648 and
    // -2147483648 are both refused.
    if (numero > maior || numero < -maior)
        arquivoInvalido();
    // The limit also chooses the type of the result: 64 bits for CODCLI, int for the stock number
    // and QTDE.
    return maior > std::numeric_limits<int>::max() ? QVariant(numero) : QVariant(int(numero));
}

// Absent and null both give an empty text. A number in place of a text is refused, so a CEP has to
// be quoted in the file.
QString textoDoArquivo(const QJsonObject &etiqueta, const QString &campo)
{
    const QJsonValue valor = etiqueta.value(campo);
    if (valor.isUndefined() || valor.isNull())
        return {};
    if (!valor.isString())
        arquivoInvalido();
    return valor.toString();
}

} // namespace

const QList<TEstoque> &Estoques()
{
    // Built on the first call and kept until the program ends, so the pointers handed out by
    // Estoque stay valid.
    static const QList<TEstoque> estoques = {
        estoque(5261, u"ENDEREÇO"_s, u"ALTURA: 2,54 cm. LARGURA: 10,16 cm."_s, 0.5, 0.15625, 1, 4, 0.1875, 0, 2, 10),
        estoque(5267, u"REMETENTE"_s, u"ALTURA: 1,27 cm. LARGURA:  4,44 cm."_s, 0.5, 0.28125, 0.5, 1.75, 0.3125, 0, 4,
                20),
        estoque(5196, u"DISQUETE"_s, u"ALTURA: 6,98 cm. LARGURA:  6,98 cm."_s, 0.5, 0.125, 2.75, 2.75, 0, 0.25, 3, 3),
        estoque(5164, u"REMESSA"_s, u"ALTURA: 8,47 cm. LARGURA: 10,16 cm."_s, 0.5, 0.15625, 10.0 / 3, 4, 0.1875, 0, 2,
                3),
        estoque(5160, u"ENDEREÇO"_s, u"ALTURA: 2,54 cm. LARGURA:  6,67 cm."_s, 0.5, 0.1875, 1, 2.625, 0.125, 0, 3, 10),
    };
    return estoques;
}

const TEstoque *Estoque(int etiqueta)
{
    for (const TEstoque &estoque : Estoques())
        if (estoque.etiqueta == etiqueta)
            return &estoque;
    return nullptr;
}

QString TextoEstoque(const TEstoque &estoque)
{
    return QString::number(estoque.etiqueta) + u' ' + estoque.descricao;
}

// Only the part before the first blank counts. A text that does not start with a number converts
// to 0, which no stock has, and so gives nullptr.
const TEstoque *EstoqueDoTexto(const QString &texto)
{
    return Estoque(texto.section(u' ', 0, 0).toInt());
}

void CriarTabela(MemTable &tabela)
{
    tabela.close();
    // Old definitions are cleared first, so that a table already built can be passed again.
    tabela.fieldDefs().clear();
    tabela.fieldDefs().add(u"CODCLI"_s, FieldType::LargeInt);
    tabela.fieldDefs().add(u"RAZSOC"_s, FieldType::String, 40);
    tabela.fieldDefs().add(u"CIDADE"_s, FieldType::String, 40);
    tabela.fieldDefs().add(u"UF"_s, FieldType::String, 2);
    tabela.fieldDefs().add(u"CEP"_s, FieldType::String, 8);
    tabela.fieldDefs().add(u"QTDE"_s, FieldType::Integer);
    tabela.fieldDefs().add(u"ENDERECO"_s, FieldType::String, kTamanhoEndereco);
    tabela.fieldDefs().add(u"COMPLEMENTO"_s, FieldType::String, 40);
    tabela.fieldDefs().add(u"BAIRRO"_s, FieldType::String, 20);
    tabela.createTable();
    for (const auto &[campo, rotulo] :
         { std::pair{ u"CODCLI", u"Código" }, std::pair{ u"RAZSOC", u"Razão social" },
           std::pair{ u"CIDADE", u"Cidade" }, std::pair{ u"UF", u"UF" }, std::pair{ u"CEP", u"Cep" },
           std::pair{ u"QTDE", u"Quant" }, std::pair{ u"ENDERECO", u"Endereço" },
           std::pair{ u"COMPLEMENTO", u"Complemento" }, std::pair{ u"BAIRRO", u"Bairro" } })
        tabela.fieldByName(QStringView(campo)).setDisplayLabel(QString::fromUtf16(rotulo));
    Field &cep = tabela.fieldByName(u"CEP");
    cep.setEditMask(MascaraCep.toString());
    // An empty CEP shows nothing rather than the mask's dash.
    cep.setOnGetText([](const Field &campo, bool exibir) {
        const QString valor = campo.asString();
        // The mask is applied for display only: 01310100 shows as 01310-100, while the bare digits
        // are handed over when exibir is false.
        return valor.isEmpty() || !exibir ? valor : FormatMaskText(campo.editMask(), valor);
    });
}

// The code and the quantity travel as variants, so a null in a label stays null in the row.
void Insere(DataSet &lista, const TEtiqueta &etiqueta)
{
    lista.append();
    lista.fieldByName(u"CODCLI").setValue(etiqueta.codigo);
    texto(lista, u"RAZSOC", etiqueta.razSoc);
    texto(lista, u"CIDADE", etiqueta.cidade);
    texto(lista, u"UF", etiqueta.uf);
    QString cep = etiqueta.cep;
    // The dash has to go before the cut to 8 characters: "01310-100" becomes 01310100, but cut
    // first it would lose its last digit.
    cep.remove(QRegularExpression(u"\\D"_s));
    texto(lista, u"CEP", cep);
    texto(lista, u"ENDERECO", etiqueta.endereco);
    texto(lista, u"COMPLEMENTO", etiqueta.complemento);
    texto(lista, u"BAIRRO", etiqueta.bairro);
    lista.fieldByName(u"QTDE").setValue(etiqueta.qtde);
    lista.post();
}

int Total(DataSet &lista)
{
    int total = 0;
    lista.disableControls();
    for (lista.first(); !lista.eof(); lista.next())
        total += lista.fieldByName(u"QTDE").asInteger();
    lista.enableControls();
    return total;
}

// Labels with QTDE 2, 0 and 1 give three rows: the first label twice, then the third once.
void PrepararImpressao(DataSet &lista, DataSet &impressao)
{
    lista.disableControls();
    for (lista.first(); !lista.eof(); lista.next()) {
        const int copias = lista.fieldByName(u"QTDE").asInteger();
        for (int i = 0; i < copias; ++i) {
            impressao.append();
            // Values are copied by field name, so the print table needs every field the list has.
            for (const Field *campo : lista.fields())
                impressao.fieldByName(campo->fieldName()).setValue(campo->value());
            impressao.post();
        }
    }
    lista.enableControls();
}

QByteArray ArquivoEtiquetas(DataSet &lista, int etiqueta)
{
    QJsonArray etiquetas;
    lista.disableControls();
    for (lista.first(); !lista.eof(); lista.next()) {
        QJsonObject linha;
        for (const QString &campo : { u"CODCLI"_s, u"QTDE"_s }) {
            const Field &numero = lista.fieldByName(campo);
            // A null number is written as null rather than 0, so that reading the file back gives
            // null again.
            linha.insert(campo, numero.isNull() ? QJsonValue() : QJsonValue(numero.asLargeInt()));
        }
        for (const QString &campo : kCamposTexto)
            linha.insert(campo, lista.fieldByName(campo).asString());
        etiquetas.append(linha);
    }
    lista.enableControls();
    return QJsonDocument(QJsonObject{ { u"modelo"_s, etiqueta }, { u"etiquetas"_s, etiquetas } }).toJson();
}

int LerArquivoEtiquetas(const QByteArray &conteudo, DataSet &lista)
{
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(conteudo, &erro);
    // Broken JSON, a root that is not an object and a missing "etiquetas" array are all refused
    // here.
    if (erro.error != QJsonParseError::NoError || !documento.isObject()
        || !documento.object().value(u"etiquetas"_s).isArray())
        arquivoInvalido();
    const QJsonObject raiz = documento.object();
    const QVariant modelo = inteiroDoArquivo(raiz.value(u"modelo"_s));
    // Every label is read before the list changes.
    QList<TEtiqueta> lidas;
    for (const QJsonValue &valor : raiz.value(u"etiquetas"_s).toArray()) {
        if (!valor.isObject())
            arquivoInvalido();
        const QJsonObject e = valor.toObject();
        lidas.append({ inteiroDoArquivo(e.value(u"CODCLI"_s), std::numeric_limits<qint64>::max()),
                       textoDoArquivo(e, u"RAZSOC"_s), textoDoArquivo(e, u"CIDADE"_s), textoDoArquivo(e, u"UF"_s),
                       textoDoArquivo(e, u"CEP"_s), textoDoArquivo(e, u"ENDERECO"_s),
                       textoDoArquivo(e, u"COMPLEMENTO"_s), textoDoArquivo(e, u"BAIRRO"_s),
                       inteiroDoArquivo(e.value(u"QTDE"_s)) });
    }
    lista.disableControls();
    // The old rows are deleted only now that the whole file has passed its checks.
    while (!lista.isEmpty()) {
        lista.first();
        lista.deleteRecord();
    }
    for (const TEtiqueta &etiqueta : std::as_const(lidas))
        Insere(lista, etiqueta);
    lista.first();
    lista.enableControls();
    return modelo.toInt();
}

// With number "1200" the ending takes 6 of the 40 characters, so 34 are left for the street. A
// number too long for the field leaves no street at all, and the result may then pass 40; Insere
// cuts it.
QString EnderecoEtiqueta(const QString &logradouro, const QString &numero)
{
    const QString rua = logradouro.trimmed();
    const QString nr = numero.trimmed();
    if (nr.isEmpty())
        return rua;
    const QString sufixo = u", "_s + nr;
    return rua.left(std::max<qsizetype>(0, kTamanhoEndereco - sufixo.size())) + sufixo;
}

QString EncurtarMeio(const QString &inicio, const QString &meio, const QString &fim, qreal largura,
                     const std::function<qreal(const QString &)> &medir)
{
    if (medir(inicio + meio + fim) <= largura)
        return inicio + meio + fim;
    const QString reticencias = u"…"_s;
    // Tries one character less at a time, so the first line that fits keeps as much of the middle
    // as possible. The trim avoids a blank before the "…".
    for (qsizetype tamanho = meio.size() - 1; tamanho > 0; --tamanho) {
        const QString linha = inicio + meio.left(tamanho).trimmed() + reticencias + fim;
        if (medir(linha) <= largura)
            return linha;
    }
    // Not even the start and the end fit: the line's end goes too.
    QString linha = inicio + reticencias + fim;
    // Counting characters, with a limit of 5 and the end ", 1200", the line shrinks to "…, 1" and
    // comes out as "…, 1…". It stops at one character, so a tiny width still ends the loop.
    while (linha.size() > 1 && medir(linha + reticencias) > largura)
        linha.chop(1);
    return linha + reticencias;
}

QString LinhaEnderecoEtiqueta(const QString &endereco, const QString &complemento, qreal largura,
                              const std::function<qreal(const QString &)> &medir)
{
    const QString rua = endereco.trimmed();
    const QString extra = complemento.trimmed();
    // The last ", " is taken, so a comma inside the street name stays with the street. "RUA XV DE
    // NOVEMBRO, 1200" with "SALA 2" has the end ", 1200 SALA 2"; in a width of 25 characters it
    // prints "RUA XV DE N…, 1200 SALA 2".
    const qsizetype virgula = rua.lastIndexOf(u", "_s);
    const QString numero = virgula < 0 ? QString() : rua.mid(virgula);
    const QString cauda = extra.isEmpty() ? numero : numero + u' ' + extra;
    return EncurtarMeio({}, virgula < 0 ? rua : rua.left(virgula), cauda, largura, medir);
}

QString LinhaCidadeEtiqueta(const QString &cep, const QString &cidade, const QString &uf, qreal largura,
                            const std::function<qreal(const QString &)> &medir)
{
    // Without a CEP its blank is dropped too, so the line starts at the city.
    const QString inicio = cep.trimmed().isEmpty() ? QString() : cep.trimmed() + u' ';
    return EncurtarMeio(inicio, cidade.trimmed(), u'/' + uf.trimmed(), largura, medir);
}

// The inner join means that a customer without a principal address gives no row, while one whose
// city is not found still comes, with CIDADE and ESTADO null.
QString SqlCliente()
{
    return u"SELECT C.ID_PESSOA AS CODCLI, C.RAZAO_SOCIAL AS RAZSOC, E.DS_LOGRADOURO AS ENDERECO,"
           " E.NR_LOGRADOURO, E.BAIRRO, E.CEP, E.COMPLEMENTO, CI.DS_CIDADE AS CIDADE, CI.SIGLA AS ESTADO"
           " FROM CLIENTE C"
           " JOIN ENDERECO E ON E.ID_PESSOA = C.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S'"
           " LEFT JOIN CIDADE CI ON CI.CODCID = E.CODCID"
           " WHERE C.ID_PESSOA = :PCODCLI"_s;
}

} // namespace EtiquetasRegras
