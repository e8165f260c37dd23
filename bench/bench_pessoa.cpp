// The people register opened on a customer with 20 addresses, 40 phones (of
// the address shown first) and 20 contacts, to its first paint, against a
// bare QTableView per list over the same four queries (the customer, its
// addresses, the phones of the address and its contacts), timed in turns.
// Target: the register within twice the bare views' time (the median of the
// turns' ratios).

#include "BareViews.h"
#include "BenchSupport.h"

#include "client/backoffice/Pessoa.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "support/SchemaDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::seconds;
using BenchSupport::settle;

struct CustomerDatabase
{
    CustomerDatabase()
    {
        FbTransaction &t = db->attachment.defaultTransaction();
        for (const QString &sql :
             { u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS) VALUES ('3550308', 'SAO PAULO', 'SP', 'BR')"_s,
               u"INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA')"_s,
               u"INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, FANTASIA, CNPJ, ID_SINCRONISMO) "
               "VALUES (1, 'JURIDICA', 'MOVEIS SILVA LTDA', 'MOVEIS SILVA', '11222333000181', 0)"_s,
               u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 20) DO BEGIN "
               "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, "
               "BAIRRO, CEP, CODCID, INSC_ESTADUAL, BO_ENDERECO_PRINCIPAL, TP_STATUS, ID_SINCRONISMO) VALUES "
               "(:I, 1, 1, 'RUA ' || :I, :I, 'CENTRO', '01001000', '3550308', 'ISENTO', 'N', 'ATIVO', 0); "
               "INSERT INTO CONTATO (ID_CONTATO, DS_NOME, TP_STATUS, ID_SINCRONISMO) VALUES "
               "(:I, 'CONTATO ' || :I, 'ATIVO', 0); "
               "INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA, ID_SINCRONISMO) VALUES (:I, 1, 0); "
               "I = I + 1; END END"_s,
               u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 40) DO BEGIN "
               "INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS, ID_SINCRONISMO) "
               "VALUES (:I, 20, '11' || LPAD(:I, 8, '3'), 'COMERCIAL', 'ATIVO', 0); I = I + 1; END END"_s })
            t.executeImmediate(sql);
        t.commit();
        db->attachment.setForcedWrites(true); // as the client's own file
    }

    std::unique_ptr<FbTestDatabase> db = schemaDatabase();
};

CustomerDatabase &database()
{
    static CustomerDatabase db;
    return db;
}

// The queries of the screen's lists, for the bare views.
const QStringList kSqlsPrimeiraPintura = {
    u"SELECT * FROM CLIENTE WHERE ID_PESSOA = 1"_s,
    u"SELECT E.*, C.DS_CIDADE, C.SIGLA, T.DS_TPLOGRADOURO FROM ENDERECO E JOIN CIDADE C ON C.CODCID = "
    "E.CODCID JOIN TIPO_LOGRADOURO T ON T.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO WHERE E.ID_PESSOA = 1 "
    "ORDER BY E.ID_ENDERECO DESC"_s,
    u"SELECT * FROM TELEFONE WHERE ID_ENDERECO = 20 ORDER BY ID_TELEFONE DESC"_s,
    u"SELECT C.*, L.ID_PESSOA FROM CONTATO C JOIN CLIENTE_CONTATO L ON L.ID_CONTATO = C.ID_CONTATO "
    "WHERE L.ID_PESSOA = 1 ORDER BY C.ID_CONTATO DESC"_s,
};

// The register and the bare views in turns, each first in every other turn.
void BM_PessoaAgainstBareViews(benchmark::State &state)
{
    FbAttachment &attachment = database().db->attachment;
    BenchSupport::mainWindow<TQNTransactionControlManager>();
    const auto register_ = [&] {
        double took = 0;
        {
            const auto start = std::chrono::steady_clock::now();
            TFPessoa form(TScreenContext(attachment), {});
            form.resize(1000, 640);
            form.CarregarCliente(1);
            form.show();
            settle();
            took = seconds(start);
            if (form.dados().TEndereco().recordCount() != 20 || form.dados().TEnderecoTelefone().recordCount() != 40
                || form.dados().TContatoDados().recordCount() != 20)
                state.SkipWithError("the customer's lists did not load");
            form.close();
        }
        attachment.defaultTransaction().commit();
        return took;
    };
    const auto bare = [&] {
        double took = 0;
        {
            const auto start = std::chrono::steady_clock::now();
            BareViews views(attachment, kSqlsPrimeiraPintura);
            settle();
            took = seconds(start);
        }
        attachment.defaultTransaction().commit();
        return took;
    };
    BenchSupport::runInTurns(state, register_, bare, "register", "bare");
}

} // namespace

BENCHMARK(BM_PessoaAgainstBareViews)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(40));

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(
        argc, argv,
        { .ratios = BenchSupport::pairLines("ratio", "Register / bare views, first paint", " (target at most 2)") });
}
