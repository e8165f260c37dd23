#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class DataSet;
class MemTable;

// Mailing labels, widget-free: the label stocks, the label list and the
// copies a print makes.
namespace EtiquetasRegras {

// A label stock on Letter paper (215.9 x 279.4 mm) with its published
// layout in millimetres: the first label at (esquerda, topo), colunas x
// linhas labels of largura x altura, the gaps between neighbours.
struct TEstoque
{
    int etiqueta;
    QString sigla;
    QString descricao;
    QString papel;
    double topo;
    double esquerda;
    double largura;
    double altura;
    double espacoHorizontal;
    double espacoVertical;
    int colunas;
    int linhas;
};

// The five stocks, in the order they are offered.
const QList<TEstoque> &Estoques();
// The stock of a number; nullptr when there is none.
const TEstoque *Estoque(int etiqueta);
// "5160 ALTURA: 2,54 cm. LARGURA:  6,67 cm.": the number, a blank, the description.
QString TextoEstoque(const TEstoque &estoque);
// The stock named at the start of such a text; nullptr when none.
const TEstoque *EstoqueDoTexto(const QString &texto);

// The label list (and the print table): CODCLI (the customer's 64-bit code), RAZSOC, CIDADE, UF, CEP
// (digits, mask "99999-999;0"), QTDE, ENDERECO, COMPLEMENTO, BAIRRO.
void CriarTabela(MemTable &tabela);
struct TEtiqueta
{
    QVariant codigo;
    QString razSoc;
    QString cidade;
    QString uf;
    QString cep;
    QString endereco;
    QString complemento;
    QString bairro;
    QVariant qtde;
};
// Appends one label and posts it; texts are cut to their field's size.
void Insere(DataSet &lista, const TEtiqueta &etiqueta);
// The copies of all labels (QTDE), the list left on its last row.
int Total(DataSet &lista);
// QTDE copies of each label of the list into the (open, empty) print
// table; a label with QTDE 0 or less prints none.
void PrepararImpressao(DataSet &lista, DataSet &impressao);

// A label-list file (.ETQ): UTF-8 JSON, {"modelo": stock number,
// "etiquetas": [{"CODCLI": -261216033512259, "RAZSOC": "...", ..., "QTDE": 3}, ...]}
// (CODCLI a whole number of 64 bits; a file of 32-bit codes reads as well), the
// labels in list order with the nine fields by name (a null or absent field
// is empty).
QByteArray ArquivoEtiquetas(DataSet &lista, int etiqueta);
// Replaces the labels of the (open) list with a file's; answers its stock
// number (0 when it names none). A file that is not such a list raises
// Exception and leaves the list as it was.
int LerArquivoEtiquetas(const QByteArray &conteudo, DataSet &lista);

// A customer with its principal address and city (:PCODCLI): CODCLI,
// RAZSOC, ENDERECO (the street), NR_LOGRADOURO, BAIRRO, CEP, COMPLEMENTO,
// CIDADE, ESTADO.
QString SqlCliente();

// The size of a label's ENDERECO.
constexpr int kTamanhoEndereco = 40;
// A label's ENDERECO: the street, a comma and the house number ("RUA XV DE
// NOVEMBRO, 1200"); a street too long for the field is cut before the number.
QString EnderecoEtiqueta(const QString &logradouro, const QString &numero);

// The printed line of a label's ENDERECO and COMPLEMENTO within `largura`,
// as `medir` measures texts: whole when it fits; else the street (before the
// last ", " of ENDERECO) is shortened, ending in "…", so that the house
// number and the complement print whole; the end is cut (ending in "…")
// only when they alone do not fit.
QString LinhaEnderecoEtiqueta(const QString &endereco, const QString &complemento, qreal largura,
                              const std::function<qreal(const QString &)> &medir);
// The printed "CEP CIDADE/UF" line within `largura`: the city shortened,
// ending in "…", so that the CEP and the state print whole.
QString LinhaCidadeEtiqueta(const QString &cep, const QString &cidade, const QString &uf, qreal largura,
                            const std::function<qreal(const QString &)> &medir);
// inicio + meio + fim when it fits `largura`; else meio shortened, ending in
// "…"; the line's end is cut too, ending in "…", only when inicio and fim
// alone do not fit.
QString EncurtarMeio(const QString &inicio, const QString &meio, const QString &fim, qreal largura,
                     const std::function<qreal(const QString &)> &medir);

} // namespace EtiquetasRegras
