/*
 * Fills an empty test database with one fixed set of rows and pins the context's region and clock,
 * so that tests can compare exact figures. semear() goes from the rows that others refer to down
 * to the orders and their items, and that order should be kept. The keys are fixed, so it is meant
 * to run once on a database.
 */
#pragma once

#include "support/ScreenTestContext.h"

#include <QDateTime>

// A small company for the loads: company 1 of region 10; today is 15/12/2026.
namespace CargasFixture {

using namespace Qt::StringLiterals;

inline const QDate Hoje(2026, 12, 15);

// Company 1 of region 10: five customers in four cities (the fifth without a
// principal address), orders 101..107 of company 1 and 201 of company 2, two
// products in two families, and the server's loads 7 and 8 of December.
inline void semear(ScreenTestContext &db)
{
    // The region and the clock are given as functions; the clock stands still at 9:00 of Hoje.
    db.context.setRegiaoLogada([] { return qint64(10); });
    db.context.setClock([] { return QDateTime(Hoje, QTime(9, 0)); });
    for (const char *sql : {
             "INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (10, 'SUL', 1)",
             "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('C1', 'CURITIBA', 'PR')",
             "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('C2', 'LONDRINA', 'PR')",
             "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('C3', 'JOINVILLE', 'SC')",
             "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('C4', 'BLUMENAU', 'SC')",
             "INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, CUBICO_TOTAL, PESOBRUTO_TOTAL, "
             "DS_FAMILIA) VALUES (1, 'P1', 11, 'MESA', 0.5, 20, 'SALA')",
             "INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, CUBICO_TOTAL, PESOBRUTO_TOTAL, "
             "DS_FAMILIA) VALUES (1, 'P2', 12, 'CAMA', 1.25, 40, 'QUARTO')",
         })
        db.run(QString::fromUtf8(sql));
    const char *cidades[] = { "C1", "C2", "C3", "C4" };
    // `cidades` has four entries and customer c takes cidades[c - 1], so the fifth must skip the
    // address. Customer 3 gets address 3 in C3.
    for (int c = 1; c <= 5; ++c) {
        db.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (%1, 'CLIENTE %1', 10)"_s.arg(c));
        if (c < 5)
            db.run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, BAIRRO, CODCID, "
                   "BO_ENDERECO_PRINCIPAL) VALUES (%1, %1, 'RUA %1', 'BAIRRO %1', '%2', 'S')"_s.arg(c)
                       .arg(QLatin1StringView(cidades[c - 1])));
    }
    // order, customer, status, company, order date, load, route stop
    const QList<std::tuple<int, int, const char *, int, const char *, int, int>> pedidos = {
        { 101, 1, "RECEBIDO", 1, "2026-12-01", 7, 2 },    { 102, 2, "BLOQUEADO", 1, "2026-12-02", 7, 1 },
        { 103, 3, "A PROGRAMAR", 1, "2026-12-03", 7, 3 }, { 104, 4, "DIGITADO", 1, "2026-12-04", 8, 1 },
        { 105, 1, "RECEBIDO", 1, "2026-12-05", 0, 0 },    { 106, 2, "FATURADO", 1, "2026-12-06", 0, 0 },
        { 107, 5, "RECEBIDO", 1, "2026-12-07", 0, 0 },    { 201, 1, "RECEBIDO", 2, "2026-12-01", 0, 0 },
    };
    // Counts on across the orders: 101 gets items 1 and 2, 201 gets 15 and 16. The net of each
    // order is 90 + 190 = 280.00.
    int item = 0;
    // Order 201 and its items carry company 2, for which no product is inserted.
    for (const auto &[id, cliente, situacao, empresa, data, carga, parada] : pedidos) {
        // Load 0 in the list means none and becomes the SQL word NULL, so it goes unquoted into
        // the statement.
        const QString cargaTexto = carga ? QString::number(carga) : u"NULL"_s;
        // The date fills %4 in two places, so DT_SAIDA equals DT_PEDIDO.
        db.run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, DT_PEDIDO, SITUACAO, DT_SAIDA, "
               "CARGA) VALUES (%1, %1, %2, %3, '%4', '%5', '%4', %6)"_s.arg(id)
                   .arg(cliente)
                   .arg(empresa)
                   .arg(QLatin1StringView(data), QLatin1StringView(situacao), cargaTexto));
        // Orders 101 to 104 get a row here. Load 7 stops at 102, 101 and 103, a sequence unlike
        // that of the order numbers; its totals are 3 x 80 = 240 kg, 3 x 2.25 = 6.75 m3 and 900.00
        // gross.
        if (carga)
            db.run(u"INSERT INTO PEDIDO_RESUMO (ID_PEDIDO, ID_PESSOA, DT_SAIDA, ID_CARGA, NR_ROTEIRO_CARGA) "
                   "VALUES (%1, %2, '%3', %4, %5)"_s.arg(id)
                       .arg(cliente)
                       .arg(QLatin1StringView(data))
                       .arg(carga)
                       .arg(parada));
        // Two tables and one bed each: 3 pieces, 80 kg, 2.25 m3, 300.00 gross.
        for (const auto &[produto, qt, bruto] : { std::tuple{ "P1", 2, 100 }, std::tuple{ "P2", 1, 200 } })
            db.run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, QT_PRODUTO, "
                   "VL_TOTAL_BRUTO, VL_TOTAL_LIQUIDO) VALUES (%1, %2, %3, '%4', %5, %6, %7)"_s.arg(++item)
                       .arg(id)
                       .arg(empresa)
                       .arg(QLatin1StringView(produto))
                       .arg(qt)
                       .arg(bruto)
                       .arg(bruto - 10));
    }
}

} // namespace CargasFixture
