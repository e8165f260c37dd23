#pragma once

// The areas of the older table set's demo generation, one file each
// (GeracaoAnterior<Area>.cpp); Gerar runs them in the order below.

#include "schema/geracao-anterior/GeracaoAnterior.h"

#include "platform/data/Numeric.h"

#include <QDateTime>

// What the synchronisation put in the database, as the areas need it.
struct TFonteAnterior
{
    struct Regiao
    {
        int codigo = 0;
        QString descricao;
        qint64 minimoPedido = 0; // cents
    };
    struct Cidade
    {
        QString codigo, nome, estado, pais;
        qint64 icms = 0; // cents of a percent
    };
    struct Cliente
    {
        int codigo = 0; // ID_PESSOA
        int regiao = 0;
        QString razao, fantasia, cnpj, logradouro, numero, bairro, cep, cidade, fone, email;
        QString contato, foneContato, emailContato;
        QDateTime cadastro;
        bool inativo = false;
    };
    struct Produto
    {
        QString codigo, descricao;
        qint64 ipi = 0; // cents of a percent
        qint64 preco = 0; // cents
        int referencia = 0; // CODREF; 0 when the company gave none
    };
    struct Condicao
    {
        QString codigo, descricao, tipo;
    };
    struct Cobranca
    {
        int tipo = 0;
        QString descricao;
    };

    int empresa = 1;
    QString representante;
    QList<Regiao> regioes;
    QList<Cidade> cidades;
    QList<Cliente> clientes;
    QList<Produto> produtos;
    QList<Condicao> condicoes;
    QList<Cobranca> cobrancas;

    // The customer's region when it was synchronised, else the first one.
    int regiaoDe(const Cliente &cliente) const;
    // The state of a city ("" when the city is unknown).
    QString estadoDe(const QString &cidade) const;
    // The sale's transaction (CODTNS): inside the state of the first
    // customer, taken for the company's, or outside it.
    int transacaoDe(const Cliente &cliente) const;
};

// An order the generation made, for the invoices that follow it.
struct TPedidoAnterior
{
    struct Linha
    {
        QString produto;
        int quantidade = 0;
        qint64 preco = 0, total = 0, ipi = 0; // hundredths
        qint64 aliquotaIpi = 0; // hundredths of a percent
        QList<std::pair<int, int>> cores; // colour and its quantity
    };
    int numero = 0;
    const TFonteAnterior::Cliente *cliente = nullptr;
    bool enviado = false;
    bool faturado = false; // an earlier order, invoiced months ago
    bool cancelado = false; // its invoice was cancelled
    QString condicao; // CODCPG
    int carga = 0; // its load; 0 while it travels in none
    QDateTime data;
    QList<Linha> linhas;
    qint64 total = 0, ipi = 0; // hundredths
};

// What the areas share while one generation runs.
struct TGeracaoAnterior
{
    const TFonteAnterior &fonte;
    QDateTime hoje; // 00:00
    QList<TTabelaAnterior> tabelas;
    QList<TPedidoAnterior> pedidos; // GerarPedidos

    void adicionar(const QString &tabela, const QStringList &colunas, const QList<QVariantList> &linhas);
    QDateTime dia(int dias) const { return hoje.addDays(dias); }
};

namespace GeracaoAnterior {
inline constexpr int Filial = 1;
inline constexpr int Representante = 1;
inline constexpr int Tabela = 1; // the price table
inline constexpr int CondicaoVista = 0; // index of the first condition
// Colours of every product (TBCORES.COR).
inline constexpr int Cores[] = { 1, 2, 3, 4 };
// Keys of rows keyed by an ID start here: far from the client's negative
// IDs and from the company's own.
inline constexpr qint64 BaseId = 900000000;
// Transactions (CODTNS) of the sales inside and outside the state.
inline constexpr int VendaEstado = 5101;
inline constexpr int VendaForaEstado = 6101;
} // namespace GeracaoAnterior

// An amount in hundredths, as a NUMERIC column takes it.
inline QVariant centesimos(qint64 valor)
{
    return QVariant::fromValue(Numeric(valor, 2));
}

// Reads what the synchronisation put in the database; Exception when it
// holds no region, customer or product.
TFonteAnterior LerFonteAnterior(FbTransaction &origem);

// The state registration's mask and length of the states the demo company
// sells in; an empty mask and 0 for the others.
struct TFormatoInscricao
{
    QString mascara;
    int digitos = 0;
};
TFormatoInscricao FormatoInscricaoDe(const QString &estado);

// The terms in days of a payment condition, by its code: pairs of digits
// ("306090" is 30, 60 and 90 days), or the days themselves; { 0 }, cash, for
// any other code.
QList<int> PrazosDe(const QString &condicao);

// Companies, branches, regions, representative, places, transactions,
// payment conditions, collection kinds, the line of business and the day
// intervals.
void GerarCadastros(TGeracaoAnterior &geracao);
// Customers, their contacts, credit checks and notes.
void GerarClientes(TGeracaoAnterior &geracao);
// Families, products with their photos, colours, price tables, associated
// products, tax substitution and the regions' quotas.
void GerarProdutos(TGeracaoAnterior &geracao);
// Orders (sent and not sent) with lines and colours, a load, and the
// customers' earlier orders, invoiced over the last months.
void GerarPedidos(TGeracaoAnterior &geracao);
// Invoices with lines, colours and instalments (paid, overdue, due today,
// to fall due), the customers' purchase summaries and returned cheques.
void GerarFaturamento(TGeracaoAnterior &geracao);
// After-sales requests and their items, a product's exploded view with its
// shapes.
void GerarAssistencia(TGeracaoAnterior &geracao);

// Pictures drawn for the demo (PNG).
namespace DesenhosAnteriores {
QByteArray Logotipo();
QByteArray FotoProduto(int indice);
QByteArray VistaExplodida();
} // namespace DesenhosAnteriores
