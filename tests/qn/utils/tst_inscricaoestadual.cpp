/*
 * Checks ValidarInscricaoEstadual, which judges a registration number by the rules of a Brazilian
 * state. A call can end in three ways, true, false or an EDocumentNumberError, and resultado folds
 * them into one string so that a single column can state the expectation. The first test takes
 * numbers that must pass and then spoils their last digit; the second covers words accepted in
 * place of a number, unknown states, wrong lengths and bad characters.
 */
#include "qn/utils/InscricaoEstadual.h"
#include "qn/utils/QNInscEstaduais.h"

#include <QTest>

using InscricaoEstadual::ValidarInscricaoEstadual;

namespace {

const QString Valida = QStringLiteral("valida");
const QString Invalida = QStringLiteral("invalida");

// Returns Valida or Invalida for a plain answer and the error's own message when the call throws,
// so a row can expect any of the three.
QString resultado(const QString &inscricao, const QString &estado)
{
    try {
        return ValidarInscricaoEstadual(inscricao, estado) ? Valida : Invalida;
    } catch (const QNInscEstaduais::EDocumentNumberError &erro) {
        return erro.message();
    }
}

// Builds the length error for a state. The allowed lengths are passed as text because some states
// have two, such as "8 ou 9", and their order has to match the message exactly.
QString tamanho(const char *numeros)
{
    return QStringLiteral("Inscrição Estadual deve ter %1 números !").arg(QLatin1StringView(numeros));
}

// The registration with its last digit one more (9 becomes 0).
QString ultimoTrocado(QString inscricao)
{
    // The text must not be empty and must end in a digit. For example "110042490114" becomes
    // "110042490115".
    const qsizetype posicao = inscricao.size() - 1;
    inscricao[posicao] = QChar(u'0' + (inscricao.at(posicao).unicode() - u'0' + 1) % 10);
    return inscricao;
}

} // namespace

class tst_InscricaoEstadual : public QObject
{
    Q_OBJECT

private slots:
    void validas_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("inscricao");

        QTest::newRow("SP") << "SP"
                            << "110042490114";
        QTest::newRow("MG") << "MG"
                            << "0623079040081";
        QTest::newRow("BA, nine digits") << "BA"
                                         << "100000306";
        QTest::newRow("BA, eight digits, modulus 10") << "BA"
                                                      << "12345663";
        QTest::newRow("BA, eight digits, modulus 11") << "BA"
                                                      << "61234557";
        QTest::newRow("PE") << "PE"
                            << "032141840";
        QTest::newRow("TO, eleven digits") << "TO"
                                           << "29010227836";
        // This number and the nine-digit one below share the ending 625213, after eight zeros here
        // and after 101 there.
        QTest::newRow("RO, fourteen digits") << "RO"
                                             << "00000000625213";
        QTest::newRow("RO, nine digits") << "RO"
                                         << "101625213";
        QTest::newRow("RN, nine digits") << "RN"
                                         << "200400401";
        QTest::newRow("RN, ten digits") << "RN"
                                        << "2000400400";
        QTest::newRow("AC") << "AC"
                            << "0100482300112";
        QTest::newRow("PR") << "PR"
                            << "1234567850";
        QTest::newRow("RJ") << "RJ"
                            << "99999993";
    }
    void validas()
    {
        QFETCH(QString, estado);
        QFETCH(QString, inscricao);
        QCOMPARE(resultado(inscricao, estado), Valida);
        // Moving the last digit by one must break the number, which shows that the digit is really
        // checked. A new row therefore has to end in a digit that the state's check covers.
        QCOMPARE(resultado(ultimoTrocado(inscricao), estado), Invalida);
    }

    void outras_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("inscricao");
        QTest::addColumn<QString>("esperado");

        QTest::newRow("ISENTO") << "RS"
                                << "ISENTO" << Valida;
        // The state is unknown, yet the word is accepted, so it is recognised before the state
        // matters. With a number, the same state gives Invalida below.
        QTest::newRow("PRODUTOR") << "XX"
                                  << "PRODUTOR" << Valida;
        QTest::newRow("empty") << "SP"
                               << "" << Valida;
        QTest::newRow("unknown state") << "XX"
                                       << "110042490114" << Invalida;
        QTest::newRow("lower-case state") << "sp"
                                          << "110042490114" << Invalida;
        // Only the upper-case word is special. In lower case it is treated as a number of six
        // characters, and the length error comes before any complaint about the letters.
        QTest::newRow("isento, lower case") << "SP"
                                            << "isento" << tamanho("12");
        QTest::newRow("SP, nine characters") << "SP"
                                             << "110042490" << tamanho("12");
        QTest::newRow("BA, ten") << "BA"
                                 << "1000003060" << tamanho("8 ou 9");
        QTest::newRow("PE, fourteen") << "PE"
                                      << "18100100000049" << tamanho("9");
        QTest::newRow("RN, eleven") << "RN"
                                    << "20040040100" << tamanho("9 ou 10");
        QTest::newRow("RO, fifteen") << "RO"
                                     << "000000006252130" << tamanho("9 ou 14");
        // The longer length comes first in this state's message, unlike the others with two
        // lengths.
        QTest::newRow("TO, ten") << "TO"
                                 << "2901022783" << tamanho("11 ou 9");
        // Nine digits long, so there is no length error; the wrong beginning gives a plain false
        // instead of an exception.
        QTest::newRow("AL, not 24") << "AL"
                                    << "250000001" << Invalida;
        // With the dot the text has exactly 12 characters, so it passes the length check and fails
        // only when the dot is converted to a number. That error is in English, unlike the length
        // messages.
        QTest::newRow("dot") << "SP"
                             << "110.42490114"
                             << "'.' is not a valid integer value";
    }
    void outras()
    {
        QFETCH(QString, estado);
        QFETCH(QString, inscricao);
        QFETCH(QString, esperado);
        QCOMPARE(resultado(inscricao, estado), esperado);
    }
};

QTEST_GUILESS_MAIN(tst_InscricaoEstadual)
#include "tst_inscricaoestadual.moc"
