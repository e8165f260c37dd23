// PreencherGeracaoAnterior: fills the older table set of a client database
// file with the demo company's rows, from what a synchronisation put in it.
// A developer tool for screenshots and benchmarks; not part of the program.
#include "platform/Exception.h"
#include "schema/geracao-anterior/GeracaoAnterior.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Preenche as tabelas da geração anterior de um banco do cliente já sincronizado com as linhas da "
        u"empresa de demonstração. Uma segunda execução substitui as linhas que a primeira gravou."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"banco"_s, u"O arquivo do banco do cliente (.fdb)."_s);
    parser.addOption({ u"hoje"_s, u"O dia a que as datas se referem, aaaa-mm-dd (padrão: hoje)."_s, u"data"_s });
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    QDate hoje = QDate::currentDate();
    if (parser.isSet(u"hoje"_s)) {
        hoje = QDate::fromString(parser.value(u"hoje"_s), Qt::ISODate);
        if (!hoje.isValid()) {
            std::fprintf(stderr, "Data inválida: %s\n", qPrintable(parser.value(u"hoje"_s)));
            return 1;
        }
    }
    try {
        const qint64 linhas = GeracaoAnterior::Preencher(parser.positionalArguments().constFirst(), hoje);
        std::printf("%lld linhas gravadas nas tabelas da geração anterior.\n", static_cast<long long>(linhas));
        return 0;
    } catch (const Exception &erro) {
        std::fprintf(stderr, "%s\n", erro.what());
        return 1;
    }
}
