/*
 * Checks the rules behind the customer search without opening its window. Comando() turns an
 * option, its text or code range and a filter into a statement, its parameters and the column to
 * focus, or into nothing when there is nothing to search. The tests run that statement through
 * abrir() and compare the keys from executar(), or whole rows from linhas(), with fixed lists or
 * with the plain query in kConsultaReferencia. Further tests read the engine's plan to see which
 * index is used, and check the calculated columns, colours and descriptions.
 */
#include "ClientesConsultaFixture.h"

#include "client/backoffice/ClientesConsultaRegras.h"
#include "platform/data/FbStatement.h"
#include "platform/data/QueryDataSet.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace ClientesConsultaRegras;

// Lets the two enums be columns of a test's data table and be read back with QFETCH. The macro has
// to stand at global scope, before the first use.
Q_DECLARE_METATYPE(ClientesConsultaRegras::TOpcao)
Q_DECLARE_METATYPE(ClientesConsultaRegras::TFiltro)

namespace {

// The region's customers as the search read them before the calls were
// counted outside RES: the rows every search must still give.
const QString kConsultaReferencia
    = u"SELECT RES.* FROM ("
      "SELECT CAST('' AS VARCHAR(1)) AS SELECTED, CLI.ID_PESSOA, CLI.RAZAO_SOCIAL, CLI.SITUACAO_COMERCIAL, "
      "CLI.FANTASIA, CID.DS_CIDADE, CID.SIGLA, EDR.CEP, CLI.CNPJ, EDR.INSC_ESTADUAL, RP.ID_ROTA, RP.NR_ROTEIRO, "
      "(SELECT COUNT(*) FROM ATENDIMENTO ATE WHERE ATE.ID_PESSOA = CLI.ID_PESSOA) AS QT_ATENDIMENTO "
      "FROM CLIENTE CLI "
      "LEFT JOIN ROTAPLANEJAMENTO RP ON RP.ID_PESSOA = CLI.ID_PESSOA "
      "LEFT JOIN ENDERECO EDR ON EDR.ID_PESSOA = CLI.ID_PESSOA AND EDR.BO_ENDERECO_PRINCIPAL = 'S' "
      "LEFT JOIN CIDADE CID ON CID.CODCID = EDR.CODCID "
      "WHERE CLI.ID_REGIAO = :PID_REGIAO) RES"_s;

} // namespace

// The customer search's statements run on a small fixture, its calculated
// columns and its colours.
class tst_ClientesConsultaRegras : public QObject
{
    Q_OBJECT

private slots:
    // A new database for every data row: some tests insert route rows or thousands of customers,
    // which must not reach the next one.
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        ClientesConsultaFixture::semear(*m_db);
    }

    void cleanup() { m_db.reset(); }

    void pesquisas_data()
    {
        QTest::addColumn<TOpcao>("opcao");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("de");
        QTest::addColumn<qint64>("ate");
        QTest::addColumn<QString>("clientes"); // the keys found, sorted; "-": nothing searched
        QTest::addColumn<QString>("foco");

        // Rows for the searches by text, or by nothing at all; the code range stays at 0 to 0
        // because these options do not use it.
        const auto opcao
            = [](const char *nome, TOpcao opcao, const QString &texto, const QString &clientes, const QString &foco) {
                  QTest::newRow(nome) << opcao << texto << qint64(0) << qint64(0) << clientes << foco;
              };
        opcao("razao: begins with", TOpcao::RazaoSocial, u"MOVEIS"_s, u"120,121,130"_s, u"RAZAO_SOCIAL"_s);
        opcao("razao: apostrophe", TOpcao::RazaoSocial, u"MOVEIS D'O"_s, u"120"_s, u"RAZAO_SOCIAL"_s);
        // The statement runs and finds nothing, hence an empty list with a column to focus. That
        // differs from "-", where no statement is made and no column is named.
        opcao("razao: case counts", TOpcao::RazaoSocial, u"moveis"_s, u""_s, u"RAZAO_SOCIAL"_s);
        opcao("razao: empty", TOpcao::RazaoSocial, u""_s, u"-"_s, u""_s);
        opcao("fantasia: contains", TOpcao::Fantasia, u"MOVEIS"_s, u"122"_s, u"FANTASIA"_s);
        opcao("fantasia: empty", TOpcao::Fantasia, u""_s, u"-"_s, u""_s);
        opcao("new customers", TOpcao::ClientesNovos, u""_s, u"-5"_s, u"ID_PESSOA"_s);
        opcao("city", TOpcao::Cidade, u"SAO"_s, u"-5,121"_s, u"DS_CIDADE"_s);
        // Only the principal address decides the city, so a customer with a further address in
        // CURITIBA is not found by it.
        opcao("city: not the other address", TOpcao::Cidade, u"CURITIBA"_s, u"120,130"_s, u"DS_CIDADE"_s);
        // The mask's punctuation is dropped before the search: 11.222.3 becomes 112223, compared
        // with the beginning of the stored number. A text of punctuation alone leaves nothing and
        // so makes no search.
        opcao("cnpj: digits of the mask", TOpcao::Cnpj, u"11.222.3"_s, u"120"_s, u"CNPJ"_s);
        opcao("cnpj: no digits", TOpcao::Cnpj, u"./-"_s, u"-"_s, u""_s);
        opcao("contained in razao", TOpcao::ContidoRazaoSocial, u"MOVEIS"_s, u"-5,120,121,130"_s, u"RAZAO_SOCIAL"_s);
        opcao("contained: apostrophe alone", TOpcao::ContidoRazaoSocial, u"'"_s, u"120"_s, u"RAZAO_SOCIAL"_s);
        opcao("contained: injection is text", TOpcao::ContidoRazaoSocial, u"' OR 1=1 --"_s, u""_s, u"RAZAO_SOCIAL"_s);
        opcao("contained in fantasia", TOpcao::ContidoFantasia, u"BELA"_s, u"122"_s, u"FANTASIA"_s);

        // Rows for the search by code range, which takes no text. The focused column is derived
        // from the expectation: none for "-", otherwise ID_PESSOA.
        const auto codigos = [](const char *nome, qint64 de, qint64 ate, const QString &clientes) {
            QTest::newRow(nome) << TOpcao::Cliente << QString() << de << ate << clientes
                                << (clientes == u"-" ? QString() : u"ID_PESSOA"_s);
        };
        codigos("code 120", 120, 120, u"120"_s);
        codigos("code range", 120, 130, u"120,121,122,130"_s);
        codigos("negative code", -5, -5, u"-5"_s);
        codigos("first above second", 130, 120, u""_s);
        // A code of 0 counts as an empty editor, and either one being empty prevents the search.
        // The range 130 to 120 above has both codes, so it is searched and finds nothing.
        codigos("second empty", 120, 0, u"-"_s);
        codigos("first empty", 0, 120, u"-"_s);
    }

    void pesquisas()
    {
        QFETCH(TOpcao, opcao);
        QFETCH(QString, texto);
        QFETCH(qint64, de);
        QFETCH(qint64, ate);
        QFETCH(QString, clientes);
        QFETCH(QString, foco);
        const auto comando = Comando({ opcao, texto, de, ate }, TFiltro::Todos);
        // The sign "-" expects no statement. Those rows end after this check, as there is nothing
        // to run.
        QCOMPARE(comando.has_value(), clientes != u"-");
        if (!comando)
            return;
        // The text MOVEIS must travel as a parameter, so it may not appear in the statement. That
        // is also why an apostrophe, as in MOVEIS D'O, needs no special handling.
        QVERIFY2(!comando->sql.contains(u"MOVEIS") && !comando->sql.contains(u"'OR"), qPrintable(comando->sql));
        QCOMPARE(ordenados(executar(*comando)), clientes);
        QCOMPARE(comando->campoFoco, foco);
    }

    void rotaAtualEmOrdemDoRoteiro()
    {
        const auto comando = Comando({ TOpcao::RotaAtual }, TFiltro::Todos);
        QVERIFY(comando);
        // Joined without sorting, because the order is what is tested: 121 is visited before 120.
        QCOMPARE(executar(*comando).join(u','), u"121,120,130"_s);
    }

    // The route's search gives the rows, columns and order of the region's
    // customers on the route (the reference's rows ordered by NR_ROTEIRO),
    // under every filter, and reads them in the route's order through its
    // index: the first page is read without the rest.
    void rotaAtualComoAConsultaDosClientes_data() { filtros_data(); }

    // The added rows test the join. 120 must now appear once for each of its two route rows, 122
    // stays out because its ID_ROTA is 0, and 999 has no row in CLIENTE to be listed with. The
    // data comes from filtros_data(), whose clientes column is not read here.
    void rotaAtualComoAConsultaDosClientes()
    {
        QFETCH(TFiltro, filtro);
        QFETCH(QString, condicao);
        // A second route row of 120, one with no route (122), one of a customer not here.
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA, NR_ROTEIRO) VALUES (3, 10, 120, 4); "
                  "INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA, NR_ROTEIRO) VALUES (0, 10, 122, 5); "
                  "INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA, NR_ROTEIRO) VALUES (1, 10, 999, 6); "
                  "END"_s);
        const auto rota = Comando({ TOpcao::RotaAtual }, filtro);
        QVERIFY(rota);
        // The filter's condition is appended to the route's. For EM REATIVACAO the end reads WHERE
        // RES.ID_ROTA <> 0 AND RES.SITUACAO_COMERCIAL = 'EM_REATIVACAO' ORDER BY RES.NR_ROTEIRO.
        // The parameter list stays empty since abrir() binds the region itself.
        TComando referencia{ kConsultaReferencia + u" WHERE RES.ID_ROTA <> 0"_s
                                 + (condicao.isEmpty() ? QString() : u" AND "_s + condicao)
                                 + u" ORDER BY RES.NR_ROTEIRO"_s,
                             {},
                             {} };
        const QList<QStringList> esperadas = linhas(referencia);
        // Two empty lists would compare equal and prove nothing, so the reference must give rows;
        // ComAtendimento is the one filter excused from this.
        QVERIFY(!esperadas.isEmpty() || filtro == TFiltro::ComAtendimento);
        QCOMPARE(linhas(*rota), esperadas);

        // Preparing the statement is enough to get its plan, so no parameter is bound and nothing
        // is executed.
        FbStatement comando(m_db->context.transaction(), rota->sql);
        const QString plano = comando.plan();
        // In a Firebird plan, ORDER with an index means the rows are read in that index's order.
        // SORT would mean all of them are gathered and sorted before the first one comes out.
        QVERIFY2(plano.contains(u"RP ORDER IX_ROTAPLANEJAMENTO_ROTEIRO"_s) && !plano.contains(u"SORT"_s),
                 qPrintable(plano));
    }

    void filtros_data()
    {
        QTest::addColumn<TFiltro>("filtro");
        QTest::addColumn<QString>("clientes");
        QTest::addColumn<QString>("condicao"); // on the reference's RES
        QTest::newRow("TODOS") << TFiltro::Todos << u"-5,120,121,122,130"_s << QString();
        QTest::newRow("route") << TFiltro::ClientesRotaAtual << u"120,121,130"_s << u"RES.ID_ROTA <> 0"_s;
        QTest::newRow("EM REATIVACAO") << TFiltro::EmReativacao << u"-5,121"_s
                                       << u"RES.SITUACAO_COMERCIAL = 'EM_REATIVACAO'"_s;
        QTest::newRow("without calls") << TFiltro::SemAtendimento << u"-5,121,130"_s << u"RES.QT_ATENDIMENTO <= 0"_s;
        QTest::newRow("with calls") << TFiltro::ComAtendimento << u"120,122"_s << u"RES.QT_ATENDIMENTO > 0"_s;
    }

    void filtros()
    {
        QFETCH(TFiltro, filtro);
        QFETCH(QString, clientes);
        // The range from -1000 to 1000 takes in all five customers, so only the filter decides who
        // is listed.
        const auto comando = Comando({ TOpcao::Cliente, {}, -1000, 1000 }, filtro);
        QVERIFY(comando);
        QCOMPARE(ordenados(executar(*comando)), clientes);
        // The route search keeps its order under a filter.
        const auto rota = Comando({ TOpcao::RotaAtual }, filtro);
        QVERIFY(rota);
        QStringList naRota = executar(*rota);
        // Checks the order and not which customers remain. Without calls the route keeps 121 and
        // 130, at positions 0 and 2, which is still ascending; an empty list passes too.
        QVERIFY(std::is_sorted(naRota.begin(), naRota.end(),
                               [&](const QString &a, const QString &b) { return posicao(a) < posicao(b); }));
    }

    // Every search under every filter gives the rows, columns and order of
    // the reference, the calls counted outside RES.
    void comoAReferencia_data()
    {
        QTest::addColumn<TOpcao>("opcao");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("condicao"); // the search's, on the reference's RES
        QTest::addColumn<TFiltro>("filtro");
        // Each search is paired with the condition the reference needs for the same rows.
        // Wildcards typed by the user keep their meaning in LIKE, and a trailing space counts:
        // "MOVEIS " has to match 'MOVEIS %'.
        const struct
        {
            const char *nome;
            TOpcao opcao;
            const char16_t *texto;
            const char16_t *condicao;
        } pesquisas[] = {
            { "razao", TOpcao::RazaoSocial, u"MOVEIS", u"RES.RAZAO_SOCIAL LIKE 'MOVEIS%'" },
            { "razao, wildcards typed", TOpcao::RazaoSocial, u"MOV_IS%ZETA", u"RES.RAZAO_SOCIAL LIKE 'MOV_IS%ZETA%'" },
            { "razao, a wildcard first", TOpcao::RazaoSocial, u"_OVEIS", u"RES.RAZAO_SOCIAL LIKE '_OVEIS%'" },
            { "razao, trailing space", TOpcao::RazaoSocial, u"MOVEIS ", u"RES.RAZAO_SOCIAL LIKE 'MOVEIS %'" },
            { "contained in razao", TOpcao::ContidoRazaoSocial, u"MOVEIS", u"RES.RAZAO_SOCIAL LIKE '%MOVEIS%'" },
            { "fantasia", TOpcao::Fantasia, u"M", u"RES.FANTASIA LIKE '%M%'" },
            { "city", TOpcao::Cidade, u"S", u"RES.DS_CIDADE LIKE 'S%'" },
            { "cnpj", TOpcao::Cnpj, u"1", u"RES.CNPJ LIKE '1%'" },
            { "cnpj, masked", TOpcao::Cnpj, u"11.222.333/0001", u"RES.CNPJ LIKE '112223330001%'" },
            { "new customers", TOpcao::ClientesNovos, u"", u"RES.ID_PESSOA < 0" },
        };
        // The conditions begin with AND because they are always appended to a search's own
        // condition.
        const struct
        {
            const char *nome;
            TFiltro filtro;
            const char16_t *condicao;
        } filtros[] = {
            { "all", TFiltro::Todos, u"" },
            { "route", TFiltro::ClientesRotaAtual, u" AND RES.ID_ROTA <> 0" },
            { "without calls", TFiltro::SemAtendimento, u" AND RES.QT_ATENDIMENTO <= 0" },
            { "with calls", TFiltro::ComAtendimento, u" AND RES.QT_ATENDIMENTO > 0" },
        };
        // Combines the ten searches with the four filters into forty rows. The row "cnpj, with
        // calls", for instance, gets the condition RES.CNPJ LIKE '1%' AND RES.QT_ATENDIMENTO > 0.
        for (const auto &pesquisa : pesquisas)
            for (const auto &filtro : filtros)
                QTest::addRow("%s, %s", pesquisa.nome, filtro.nome)
                    << pesquisa.opcao << QString::fromUtf16(pesquisa.texto)
                    << QString::fromUtf16(pesquisa.condicao) + QString::fromUtf16(filtro.condicao) << filtro.filtro;
    }

    void comoAReferencia()
    {
        QFETCH(TOpcao, opcao);
        QFETCH(QString, texto);
        QFETCH(QString, condicao);
        QFETCH(TFiltro, filtro);
        const auto comando = Comando({ opcao, texto }, filtro);
        QVERIFY(comando);
        // The reference has its values written into the SQL while Comando() passes them as
        // parameters, so this also shows that both ways match the same text.
        const QList<QStringList> esperadas = linhas({ kConsultaReferencia + u" WHERE "_s + condicao, {}, {} });
        // linhas() keeps names, values and order, so a renamed column, a moved column or a
        // different row order fails as well as a missing customer.
        QCOMPARE(linhas(*comando), esperadas);
    }

    // A search by a text's beginning finds the customers through the
    // column's index alone (the region's index, read whole, would grow with
    // the region); one that starts with a wildcard reads the region's.
    void pelaIndiceDaColuna_data()
    {
        // The cases differ in where the first wildcard is. MOV_IS still has the fixed beginning
        // MOV, by which the column's index can be entered; %D and a contained text have none, so
        // the region's index is used.
        QTest::addColumn<TOpcao>("opcao");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("leitura"); // of CLI in the plan
        QTest::newRow("razao") << TOpcao::RazaoSocial << u"MOVEIS D"_s << u"CLI INDEX (IX_CLIENTE_RAZAO_SOCIAL)"_s;
        QTest::newRow("razao, a wildcard inside")
            << TOpcao::RazaoSocial << u"MOV_IS"_s << u"CLI INDEX (IX_CLIENTE_RAZAO_SOCIAL)"_s;
        QTest::newRow("cnpj") << TOpcao::Cnpj << u"11.222"_s << u"CLI INDEX (IX_CLIENTE_CNPJ)"_s;
        QTest::newRow("razao, a wildcard first")
            << TOpcao::RazaoSocial << u"%D"_s << u"CLI INDEX (IX_CLIENTE_REGIAO)"_s;
        QTest::newRow("contained in razao")
            << TOpcao::ContidoRazaoSocial << u"MOVEIS"_s << u"CLI INDEX (IX_CLIENTE_REGIAO)"_s;
    }

    void pelaIndiceDaColuna()
    {
        QFETCH(TOpcao, opcao);
        QFETCH(QString, texto);
        QFETCH(QString, leitura);
        // A region of many customers, as the engine plans it.
        m_db->run(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 1000; BEGIN "
            "WHILE (I < 3000) DO BEGIN "
            "INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, CNPJ, ID_REGIAO) VALUES (:I, 'CLIENTE ' || :I, :I, 10); "
            "I = I + 1; END END"_s);
        // The region now holds 2000 more customers, with the keys 1000 to 2999, when the statement
        // is built and prepared.
        const auto comando = Comando({ opcao, texto }, TFiltro::Todos);
        QVERIFY(comando);
        FbStatement preparado(m_db->context.transaction(), comando->sql);
        const QString plano = preparado.plan();
        // Cuts out how the plan reads CLI: either NATURAL, a full scan, or INDEX with the whole
        // list in its brackets. It is static so that it is compiled once for all data rows.
        static const QRegularExpression leituraCli(u"CLI (NATURAL|INDEX \\([^)]*\\))"_s);
        // The whole bracket is compared, so a plan that combined two indexes, such as the column's
        // and the region's, would fail. If CLI is not found in the plan, the capture is empty and
        // fails too.
        QVERIFY2(leituraCli.match(plano).captured(0) == leitura, qPrintable(plano));
    }

    // A customer without a principal address is listed with empty address
    // columns; the calculated columns follow the route and the calls.
    void colunasDoCliente()
    {
        // The codes 120 to 130 cover a customer with all columns filled, some with a partly filled
        // address, and 122 with neither an address nor a route.
        const auto comando = Comando({ TOpcao::Cliente, {}, 120, 130 }, TFiltro::Todos);
        QueryDataSet consulta;
        abrir(consulta, *comando);
        QStringList linhas;
        for (; !consulta.eof(); consulta.next())
            linhas << QStringList{ consulta.fieldByName(u"ID_PESSOA").asString(),
                                   consulta.fieldByName(u"DS_CIDADE").asString(),
                                   consulta.fieldByName(u"SIGLA").asString(),
                                   consulta.fieldByName(u"CEP").asString(),
                                   consulta.fieldByName(u"INSC_ESTADUAL").asString(),
                                   BoRota(consulta.fieldByName(u"NR_ROTEIRO").value()),
                                   BoAtendimento(consulta.fieldByName(u"QT_ATENDIMENTO").value()) }
                          .join(u'|');
        // This search's row order is not tested here. Sorting as text is enough since all the keys
        // have three digits.
        linhas.sort();
        // Each missing value leaves an empty place between the bars: 122 has no city, state, CEP
        // or state registration, so five bars come before its N for the route.
        QCOMPARE(linhas,
                 (QStringList{ u"120|CURITIBA|PR|80010000|9012345678|S|S"_s, u"121|SAO PAULO|SP|||S|N"_s,
                               u"122|||||N|S"_s, u"130|CURITIBA|PR|||S|N"_s }));
    }

    void calculados_data()
    {
        // One value is given to both functions because they differ below zero. BoRota() answers S
        // for any number other than 0, so -1 gives S, while BoAtendimento() needs more than 0 and
        // gives N. A null, as the left join leaves for a customer with no route, gives N in both.
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("rota");
        QTest::addColumn<QString>("atendimento");
        QTest::newRow("empty") << QVariant() << u"N"_s << u"N"_s;
        QTest::newRow("zero") << QVariant(qint64(0)) << u"N"_s << u"N"_s;
        QTest::newRow("one") << QVariant(qint64(1)) << u"S"_s << u"S"_s;
        QTest::newRow("negative") << QVariant(qint64(-1)) << u"S"_s << u"N"_s;
    }

    void calculados()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, rota);
        QFETCH(QString, atendimento);
        QCOMPARE(BoRota(valor), rota);
        QCOMPARE(BoAtendimento(valor), atendimento);
    }

    // Colours are written as nome() returns them: red, green and blue joined by commas, or a word
    // when the colour comes from the grid or the palette.
    void cores_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("fundo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("ATIVO") << u"ATIVO"_s << u"ATIVO"_s << u"107,142,35"_s << u"255,255,255"_s;
        QTest::newRow("ATIVO_SEM_COMPRAS")
            << u"ATIVO_SEM_COMPRAS"_s << u"ATIVO SEM COMPRAS"_s << u"255,215,0"_s << u"0,0,0"_s;
        QTest::newRow("NOVO") << u"NOVO"_s << u"NOVO"_s << u"165,42,42"_s << u"255,255,255"_s;
        QTest::newRow("DESABILITADO") << u"DESABILITADO"_s << u"DESABILITADO"_s << u"grey text"_s << u"255,255,0"_s;
        QTest::newRow("INATIVO") << u"INATIVO"_s << u"INATIVO"_s << u"255,69,0"_s << u"255,255,0"_s;
        QTest::newRow("REATIVADO") << u"REATIVADO"_s << u"REATIVADO"_s << u"0,255,0"_s << u"0,0,0"_s;
        // The description is more than the code with spaces for underscores, as the accents here
        // show.
        QTest::newRow("EM_REATIVACAO") << u"EM_REATIVACAO"_s << u"EM REATIVAÇÃO"_s << u"0,255,255"_s << u"0,0,0"_s;
        // An unknown situation is no error: it keeps the grid's own colours and is shown
        // unchanged. The comparison is exact, so ativo in lower case falls in this group, as does
        // an empty text.
        QTest::newRow("other") << u"PROSPECTO"_s << u"PROSPECTO"_s << u"grid"_s << u"grid"_s;
        QTest::newRow("lower case is other") << u"ativo"_s << u"ativo"_s << u"grid"_s << u"grid"_s;
        QTest::newRow("empty") << u""_s << u""_s << u"grid"_s << u"grid"_s;
    }

    void cores()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, descricao);
        QFETCH(QString, fundo);
        QFETCH(QString, texto);
        const TCoresSituacao cores = CoresSituacao(situacao);
        QCOMPARE(nome(cores.fundo), fundo);
        QCOMPARE(nome(cores.texto), texto);
        QCOMPARE(DescricaoSituacao(situacao), descricao);
    }

private:
    // Gives a colour as text, so that a failed comparison prints something readable. The r, g and
    // b members are read only for the Rgb kind; the two other kinds return their word first.
    static QString nome(const TCor &cor)
    {
        switch (cor.tipo) {
        case TCor::DaGrade:
            return u"grid"_s;
        case TCor::TextoCinza:
            return u"grey text"_s;
        case TCor::Rgb:
            break;
        }
        return u"%1,%2,%3"_s.arg(cor.r).arg(cor.g).arg(cor.b);
    }

    // The place of a customer on the seeded route: 0 for 121, 1 for 120, 2 for 130, and -1 for a
    // customer that is not on it.
    static int posicao(const QString &cliente) { return QStringList{ u"121"_s, u"120"_s, u"130"_s }.indexOf(cliente); }

    // Sorts its own copy by number, so -5 comes first and the caller's list keeps the order it was
    // read in.
    static QString ordenados(QStringList clientes)
    {
        std::sort(clientes.begin(), clientes.end(),
                  [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
        return clientes.join(u',');
    }

    // Opens the caller's dataset on the test's transaction, ready on its first row. The SQL is set
    // before the parameters, which are looked up in it by name, and open() comes last so that all
    // of them are bound.
    void abrir(QueryDataSet &consulta, const TComando &comando)
    {
        consulta.setTransaction(&m_db->context.transaction());
        consulta.setSql(comando.sql);
        // The region is bound here for every statement, the reference included, so each one passed
        // in must contain PID_REGIAO. A TComando carries only the parameters of its own search.
        consulta.paramByName(u"PID_REGIAO").setValue(ClientesConsultaFixture::Regiao);
        for (auto valor = comando.parametros.cbegin(); valor != comando.parametros.cend(); ++valor)
            consulta.paramByName(valor.key()).setValue(valor.value());
        consulta.open();
    }

    // Every column of every row, as text.
    QList<QStringList> linhas(const TComando &comando)
    {
        QueryDataSet consulta;
        abrir(consulta, comando);
        QList<QStringList> todas;
        for (; !consulta.eof(); consulta.next()) {
            QStringList linha;
            // Each value is stored as NAME=value in column order, so two statements with equal
            // values under different names do not compare equal.
            for (int i = 0; i < consulta.fieldCount(); ++i)
                linha << consulta.fields().at(i)->fieldName() + u'=' + consulta.fields().at(i)->asString();
            todas << linha;
        }
        return todas;
    }

    // Returns the keys in the order the statement gives them, with repeats kept, so callers can
    // check the route's order or sort the list themselves.
    QStringList executar(const TComando &comando)
    {
        QueryDataSet consulta;
        abrir(consulta, comando);
        QStringList clientes;
        for (; !consulta.eof(); consulta.next())
            clientes << consulta.fieldByName(u"ID_PESSOA").asString();
        return clientes;
    }

    // Owns the database and the transaction used by abrir() and by the prepared statements; init()
    // replaces it before each data row.
    std::unique_ptr<ScreenTestContext> m_db;
};

QTEST_MAIN(tst_ClientesConsultaRegras)
#include "tst_clientesconsultaregras.moc"
