#include "client/backoffice/PessoaRegras.h"
#include "client/backoffice/TelefoneEmailRegras.h"

#include <QTest>

using namespace TelefoneEmailRegras;

namespace {

const QString Aceito = QStringLiteral("aceito");

QString resultado(const std::optional<TRecusa> &recusa)
{
    return recusa ? QStringLiteral("%1 [%2]").arg(recusa->mensagem, recusa->campo) : Aceito;
}

} // namespace

// The register's checks of a customer, a phone and an e-mail address.
class tst_PessoaRegras : public QObject
{
    Q_OBJECT

private slots:
    void isCNPJ_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("valido");

        QTest::newRow("valid") << "11222333000181" << true;
        QTest::newRow("second digit") << "11222333000182" << false;
        QTest::newRow("first digit") << "11222333000191" << false;
        QTest::newRow("13 digits") << "1122233300018" << false;
        QTest::newRow("15 digits") << "112223330001810" << false;
        QTest::newRow("repeated digit") << "11111111111111" << false;
        QTest::newRow("zeros") << "00000000000000" << false;
        QTest::newRow("punctuation") << "11.222.333/0001-81" << false;
        QTest::newRow("letter") << "1122233300018A" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isCNPJ()
    {
        QFETCH(QString, cnpj);
        QFETCH(bool, valido);
        QCOMPARE(PessoaRegras::isCNPJ(cnpj), valido);
    }

    void eMailValido_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valido");

        QTest::newRow("shortest") << "a@bc.d" << true;
        QTest::newRow("nothing before @") << "@bc.d" << false;
        QTest::newRow("no dot") << "ab@cd" << false;
        QTest::newRow("one character before the dot") << "a@b.cd" << false;
        QTest::newRow("no @") << "abc.de" << false;
        QTest::newRow("ends at the dot") << "a@bc." << true;
        QTest::newRow("blanks and case") << "  Joao.Silva@Empresa.com.br " << true;
        QTest::newRow("dot of the name only") << "a.b@cd" << false;
    }
    void eMailValido()
    {
        QFETCH(QString, email);
        QFETCH(bool, valido);
        QCOMPARE(EMailValido(email), valido);
    }

    void telefone_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado");

        QTest::newRow("9 digits") << "119999999"
                                  << "CELULAR"
                                  << "O telefone (11)9999-999__deve possuir mais do que 10 digitos! [NUMERO]";
        QTest::newRow("blanks") << "  4133  "
                                << "FAX"
                                << "O telefone (41)33__-_____deve possuir mais do que 10 digitos! [NUMERO]";
        QTest::newRow("10 digits") << "4133334444"
                                   << "COMERCIAL" << Aceito;
        QTest::newRow("11 digits") << "41999998888"
                                   << "CELULAR" << Aceito;
        QTest::newRow("no type") << "41999998888"
                                 << ""
                                 << "Tipo do telefone deve ser preenchido. [TP_TELEFONE]";
    }
    void telefone()
    {
        QFETCH(QString, numero);
        QFETCH(QString, tipo);
        QFETCH(QString, esperado);
        QCOMPARE(resultado(VerificaTelefone(numero, tipo)), esperado);
    }

    void email()
    {
        QCOMPARE(resultado(VerificaEmail(QString(), QStringLiteral("NFE"))),
                 QStringLiteral("É obrigatório preencher o E-mail. [DS_EMAIL]"));
        QCOMPARE(resultado(VerificaEmail(QStringLiteral("a@b.cd"), QStringLiteral("NFE"))),
                 QStringLiteral("O E-mail informado é inválido. [DS_EMAIL]"));
        QCOMPARE(resultado(VerificaEmail(QStringLiteral("ana@loja.com"), QString())),
                 QStringLiteral("É obrigatório preencher a Finalidade. [TP_FINALIDADE]"));
        QCOMPARE(resultado(VerificaEmail(QStringLiteral("ana@loja.com"), QStringLiteral("NFE"))), Aceito);
    }
};

QTEST_GUILESS_MAIN(tst_PessoaRegras)
#include "tst_pessoaregras.moc"
