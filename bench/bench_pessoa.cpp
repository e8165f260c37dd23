// The people register opened on a customer with 20 addresses, 40 phones (of
// the address shown first) and 20 contacts, to its first paint, against bare
// views of the ten statements the register runs to it (its data module's
// own text and parameters, as many rows of each as it reads): a QTableView
// for the customer, its addresses and the phones of the address, the lists
// the first paint shows; the contacts (a tab not shown), their phones and
// e-mails, the address's e-mails, the lines of business and the customer's
// situations read without a view. Timed in turns, in the program's style,
// fonts and locale, as the client starts (both sides alike). Target: the
// register within twice the bare views' time (the median of the turns'
// ratios).

#include "BareViews.h"
#include "BenchSupport.h"

#include "client/backoffice/Pessoa.h"
#include "client/backoffice/PessoaDados.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/utils/ProgramSetup.h"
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

// The statements the register runs to its first paint, with the rows it
// reads of each: the lists shown read their rows, one opened on a tab not
// shown its first.
QList<BareQuery> statementsToFirstPaint(FbAttachment &attachment)
{
    const TPessoaDados dados(TScreenContext(attachment), {});
    const QVariantMap customer{ { u"ID_PESSOA"_s, 1 } };
    const QVariantMap address{ { u"PID_ENDERECO"_s, 20 } }; // the first, by key descending
    const QVariantMap contact{ { u"PID_CONTATO"_s, 20 } };
    return {
        { dados.TCliente().sql(), { { u"PID_PESSOA"_s, 1 } } },
        { dados.TEndereco().sql(), { { u"PID_PESSOA"_s, 1 } } },
        { dados.TEnderecoTelefone().sql(), address },
        { dados.TEnderecoEmail().sql(), address, 1, false },
        { dados.TContato().sql(), customer, 1, false },
        { dados.TContatoDados().sql(), customer, 1, false },
        { dados.TContatoTelefone().sql(), contact, 1, false },
        { dados.TContatoEmail().sql(), contact, 1, false },
        { dados.TResumoCliente().sql(), { { u"ID"_s, 1 } }, 1, false },
        { dados.TRamoAtividade().sql(), {}, 1, false },
    };
}

// The register and the bare views in turns, each first in every other turn.
void BM_PessoaAgainstBareViews(benchmark::State &state)
{
    FbAttachment &attachment = database().db->attachment;
    BenchSupport::mainWindow<TQNTransactionControlManager>();
    const QList<BareQuery> statements = statementsToFirstPaint(attachment);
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
            BareViews views(attachment, statements);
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
        { .ratios = BenchSupport::pairLines("ratio", "Register / bare views, first paint", " (target at most 2)"),
          .before = ProgramSetup::Apply });
}
