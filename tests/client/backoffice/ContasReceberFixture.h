/*
 * Seeds a test database with receivables and sets a fixed date, so that whether a row is overdue,
 * due today or still to come never depends on the day the test runs. semearDuplicatas calls
 * semearClientes itself, so a test calls one or the other; calling both inserts the same customers
 * twice. semearCheques adds no customers of its own. Two functions set the clock: contextoDeHoje
 * on the context it returns, prepararContexto on db.context itself, together with the logged
 * region.
 */
#pragma once

#include "support/ScreenTestContext.h"

#include <QStringList>

// Receivables of a small region: customers of regions 10 and 20, their
// instalments and returned cheques; today is 15/03/2024.
namespace ContasReceberFixture {

using namespace Qt::StringLiterals;

// The seeded dates lie around this day, so moving it changes which rows count as overdue: 1001/1
// fell due on the 10th, 1001/2 falls due on the day itself and 1001/3 on the 16th.
inline const QDate Hoje(2024, 3, 15);

// The screens' context with its clock on Hoje.
inline TDataContext contextoDeHoje(ScreenTestContext &db)
{
    TDataContext contexto = db.context;
    // The hour matters beside the invoices: 1005 is issued at 17:00 of the same day, later than
    // this clock, and still belongs to today when compared by date. The logged region stays as
    // db.context had it.
    contexto.setClock([] { return QDateTime(Hoje, QTime(10, 0)); });
    return contexto;
}

// Customers of region 10 (1, 2, 4 and 5, the last without an address) and
// of region 20 (3); 1 and 4 share a name and a city.
inline void semearClientes(ScreenTestContext &db)
{
    // Statements run in list order, which puts each city before the addresses in it, each address
    // before its telephones and the contact before its link to the customer.
    for (
        const QString &sql : {
            // Customer 1 has two addresses, each with a commercial telephone, so a join that does
            // not ask for BO_ENDERECO_PRINCIPAL = 'S' returns that customer twice. Customer 2 has
            // just a mobile number, and 3, 4 and 5 have none. Region 20 gets no REGIAO row here,
            // though customer 3 refers to it. The contact's name is 41 characters long, for
            // columns that must cut or wrap it.
            u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (10, 'REGIÃO DEZ')"_s,
            u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('4209102', 'BLUMENAU', 'SC')"_s,
            u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('3550308', 'SAO PAULO', 'SP')"_s,
            u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (1, 'ALFA MÓVEIS', 10)"_s,
            u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (2, 'BETA DECORAÇÕES', 10)"_s,
            u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (3, 'GAMA LAR', 20)"_s,
            u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (4, 'ALFA MÓVEIS', 10)"_s,
            u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (5, 'DELTA SEM ENDEREÇO', 10)"_s,
            u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CODCID, BO_ENDERECO_PRINCIPAL) VALUES (11, 1, '4209102', 'S')"_s,
            u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CODCID, BO_ENDERECO_PRINCIPAL) VALUES (12, 1, '3550308', 'N')"_s,
            u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CODCID, BO_ENDERECO_PRINCIPAL) VALUES (21, 2, '4209102', 'S')"_s,
            u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CODCID, BO_ENDERECO_PRINCIPAL) VALUES (31, 3, '4209102', 'S')"_s,
            u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CODCID, BO_ENDERECO_PRINCIPAL) VALUES (41, 4, '4209102', 'S')"_s,
            u"INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO) VALUES (1, '4733221100', 'COMERCIAL', 11)"_s,
            u"INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO) VALUES (2, '1130304040', 'COMERCIAL', 12)"_s,
            u"INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO) VALUES (3, '4733334444', 'CELULAR', 21)"_s,
            u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (1, 'JOÃO DA SILVA PEREIRA DE ALBUQUERQUE NETO')"_s,
            u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (1, 1)"_s,
        })
        db.run(sql);
}

// Invoices 1001 (customer 1), 1002 (2), 1003 (3, region 20), 1004
// (customer 1, issued after the 15th) and 1005 (4); collection type 1 of two
// companies.
inline void semearDuplicatas(ScreenTestContext &db)
{
    semearClientes(db);
    // Type 1 exists in both companies under different descriptions, so a join on TIPOCOB without
    // CD_EMPRESA doubles the instalments. Type 7, used by 1001/11, gets no row here.
    db.run(u"INSERT INTO TIPO_COBRANCA (CD_EMPRESA, TIPOCOB, DS_TIPOCOBRANCA) VALUES (1, 1, 'CARTEIRA')"_s);
    db.run(u"INSERT INTO TIPO_COBRANCA (CD_EMPRESA, TIPOCOB, DS_TIPOCOBRANCA) VALUES (2, 1, 'CARTEIRA 2')"_s);
    // Each entry is invoice, customer, region and issue date. The times test the upper limit of a
    // period: one ending on the 15th has to take in 1005 at 17:00 and leave out 1004, issued at
    // 08:00 the next morning.
    const QList<std::tuple<int, int, int, const char *>> notas = { { 1001, 1, 10, "2024-03-01" },
                                                                   { 1002, 2, 10, "2024-03-01" },
                                                                   { 1003, 3, 20, "2024-03-01" },
                                                                   { 1004, 1, 10, "2024-03-16 08:00" },
                                                                   { 1005, 4, 10, "2024-03-15 17:00" } };
    // QString::arg replaces every occurrence of the lowest marker, so the first call puts the
    // invoice number into all three %1 columns; customer, date and region then fill %2 to %4.
    for (const auto &[nota, pessoa, regiao, emissao] : notas)
        db.run(u"INSERT INTO NOTAFISCALSAIDA (ID_NOTAFISCALSAIDA, NR_NOTAFISCAL, NOTAFISC, ID_PESSOA, DT_EMISSAO, "
               u"ID_REGIAO) VALUES (%1, %1, %1, %2, '%3', %4)"_s.arg(nota)
                   .arg(pessoa)
                   .arg(QLatin1StringView(emissao))
                   .arg(regiao));
    // duplicata, invoice, due, amount, payoff, days, cheque, returned, type
    const QList<QStringList> linhas = {
        { u"1001/1"_s, u"1001"_s, u"'2024-03-10'"_s, u"100.10"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1001/2"_s, u"1001"_s, u"'2024-03-15'"_s, u"200.20"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1001/3"_s, u"1001"_s, u"'2024-03-16'"_s, u"300.30"_s, u"NULL"_s, u"30"_s, u"''"_s, u"NULL"_s, u"1"_s },
        { u"1001/4"_s, u"1001"_s, u"'2024-04-30 14:00'"_s, u"50.00"_s, u"NULL"_s, u"0"_s, u"NULL"_s, u"NULL"_s,
          u"1"_s },
        { u"1001/5"_s, u"1001"_s, u"'2024-05-01'"_s, u"1.00"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1001/6"_s, u"1001"_s, u"'2024-03-12'"_s, u"1.00"_s, u"'2024-03-12'"_s, u"30"_s, u"NULL"_s, u"NULL"_s,
          u"1"_s },
        { u"1001/7"_s, u"1001"_s, u"'2024-03-12'"_s, u"1.00"_s, u"NULL"_s, u"999"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1001/8"_s, u"1001"_s, u"'2024-03-12'"_s, u"1.00"_s, u"NULL"_s, u"-1"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1001/9"_s, u"1001"_s, u"'2024-03-12'"_s, u"1.00"_s, u"NULL"_s, u"30"_s, u"'123'"_s, u"'N'"_s, u"1"_s },
        { u"1001/10"_s, u"1001"_s, u"'2024-03-20'"_s, u"10.00"_s, u"NULL"_s, u"998"_s, u"'124'"_s, u"'S'"_s, u"1"_s },
        { u"1001/11"_s, u"1001"_s, u"'2024-03-12'"_s, u"1.00"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"7"_s },
        { u"1002/1"_s, u"1002"_s, u"'2024-03-12'"_s, u"400.00"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1002/2"_s, u"1002"_s, u"'2024-03-13'"_s, u"0.10"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1002/3"_s, u"1002"_s, u"'2024-03-14'"_s, u"0.20"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1002/4"_s, u"1002"_s, u"'2024-04-14'"_s, u"999999.99"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1003/1"_s, u"1003"_s, u"'2024-03-12'"_s, u"1.00"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1004/1"_s, u"1004"_s, u"'2024-03-12'"_s, u"1.00"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
        { u"1005/1"_s, u"1005"_s, u"'2024-03-11'"_s, u"70.00"_s, u"NULL"_s, u"30"_s, u"NULL"_s, u"NULL"_s, u"1"_s },
    };
    // Ids follow the order of the rows: 1001/1 gets 1, 1002/1 gets 12 and 1005/1 gets 18. A row
    // inserted in the middle shifts the ids after it.
    int id = 0;
    // Date and cheque cells bring their own quotes so that NULL can stand in the same place
    // unquoted. The arguments start with l[1], l[0] because a row leads with the instalment and
    // the INSERT with the invoice. %10 is read as marker ten, not as %1 followed by a zero, and is
    // left for l[8].
    for (const QStringList &l : linhas)
        db.run(u"INSERT INTO CONTASRECEBER (ID_CONTASRECEBER, NR_NOTAFISCAL, DUPLICATA, DT_VENCIMENTO, VL_DUPLICATA, "
               u"DT_BAIXA, NR_DIAS, NR_CHEQUE, BO_CHEQUE_DEV, TIPOCOB, VL_ABATIMENTO) "
               u"VALUES (%1, %2, '%3', %4, %5, %6, %7, %8, %9, %10, 0)"_s.arg(++id)
                   .arg(l[1], l[0], l[2], l[3], l[4], l[5], l[6], l[7])
                   .arg(l[8]));
}

// Cheques of customers 1, 2, 3 (other region) and 5; one paid, one replaced.
inline void semearCheques(ScreenTestContext &db)
{
    // Each row is customer, cheque number, bank, due date, amount, payoff date and replacing
    // cheque. Customer 1's cheques neither paid nor replaced add up to 150.50 + 49.50 = 200.00,
    // provided the empty string in the second row counts as no replacement, just as NULL does.
    const QList<QStringList> cheques = {
        { u"1"_s, u"'000111'"_s, u"1"_s, u"'2024-02-10'"_s, u"150.50"_s, u"NULL"_s, u"NULL"_s },
        { u"1"_s, u"'000112'"_s, u"237"_s, u"'2024-02-20'"_s, u"49.50"_s, u"NULL"_s, u"''"_s },
        { u"2"_s, u"'000221'"_s, u"341"_s, u"'2024-01-05'"_s, u"300.00"_s, u"NULL"_s, u"NULL"_s },
        { u"3"_s, u"'000331'"_s, u"1"_s, u"'2024-01-05'"_s, u"77.00"_s, u"NULL"_s, u"NULL"_s },
        { u"5"_s, u"'000501'"_s, u"104"_s, u"'2024-01-07'"_s, u"20.00"_s, u"NULL"_s, u"NULL"_s },
        { u"1"_s, u"'000113'"_s, u"1"_s, u"'2024-02-11'"_s, u"500.00"_s, u"'2024-03-01'"_s, u"NULL"_s },
        { u"1"_s, u"'000114'"_s, u"1"_s, u"'2024-02-12'"_s, u"600.00"_s, u"NULL"_s, u"'000999'"_s },
    };
    int id = 0;
    for (const QStringList &c : cheques)
        db.run(u"INSERT INTO CHEQUEDEVOLVIDO (ID_CHEQUEDEVOLVIDO, ID_PESSOA, NR_CHEQUE, NR_BANCO, DT_VENCIMENTO, "
               u"VL_CHEQUE, DT_BAIXA, NR_CHEQUE_REF) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)"_s.arg(++id)
                   .arg(c[0], c[1], c[2], c[3], c[4], c[5], c[6]));
}

// Changes db.context in place, so it belongs before the screen under test is built from it.
inline void prepararContexto(ScreenTestContext &db)
{
    db.context.setClock([] { return QDateTime(Hoje, QTime(9, 30)); });
    // Region 10 is the one most seeded customers belong to; customer 3 and invoice 1003, both of
    // region 20, are there to be left out.
    db.context.setRegiaoLogada([] { return qint64(10); });
}

} // namespace ContasReceberFixture
