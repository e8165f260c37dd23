// The people register over a demo database, on a customer with two
// addresses and a contact; with -e, -c, -t or -m the address, contact, phone
// or e-mail dialog on its first row: for looking at the screens alone.
#include "support/ScreenTestContext.h"

#include "client/backoffice/Contato.h"
#include "client/backoffice/Email.h"
#include "client/backoffice/Pessoa.h"
#include "client/backoffice/PessoaEndereco.h"
#include "client/backoffice/Telefone.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>

using namespace Qt::StringLiterals;

// Each start seeds its database from nothing and opens the register on it. Without an argument the
// screen stands alone; with one, the record is first put in edit and a dialog is opened on one of
// its datasets.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    // An empty string stands for "no argument", so the test for isEmpty() below is what separates
    // the plain register from the register with a dialog.
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    ScreenTestContext db;
    // One EXECUTE BLOCK sends all the rows as a single statement. Parents come before the rows
    // that name them: cities and street types, then the customer, then addresses, then phones and
    // e-mail. The code below counts on keys 101 and 201. Address 201 has two phones and the e-mail
    // while 202 has none, and phone 303 belongs to contact 501 instead of an address.
    db.run(u"EXECUTE BLOCK AS BEGIN "
           "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS, BO_DESCONTO_ICMS) VALUES ('3550308', 'SAO PAULO', "
           "'SP', 'BR', 'N'); "
           "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS, BO_DESCONTO_ICMS) VALUES ('1302603', 'MANAUS', 'AM', "
           "'BR', 'S'); "
           "INSERT INTO CIDADE_REGIAO (ID_REGIAO, CODCID, BO_EXCECAO_CONTRATO) VALUES (10, '3550308', 'N'); "
           "INSERT INTO CIDADE_REGIAO (ID_REGIAO, CODCID, BO_EXCECAO_CONTRATO) VALUES (10, '1302603', 'N'); "
           "INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA'); "
           "INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (2, 'AVENIDA'); "
           "INSERT INTO RAMO_ATIVIDADE_INTERNO (ID_RAMO_ATIVIDADE_INTERNO, DS_RAMO_ATIVIDADE_INTERNO) "
           "VALUES (1, 'LOJA DE MOVEIS'); "
           "INSERT INTO CLIENTE (ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, FANTASIA, CNPJ, ID_RAMO_ATIVIDADE_INTERNO, "
           "DT_CADASTRO, SITUACAO_COMERCIAL, BO_CONSUMIDOR_FINAL, BO_CLIENTEPOTENCIAL, BO_MICROEMPREENDEDOR, "
           "VL_CAPITAL, NR_FUNCIONARIOS, ID_SINCRONISMO) VALUES (101, 'JURIDICA', 'MOVEIS SILVA LTDA', "
           "'MOVEIS SILVA', '11222333000181', 1, '2024-03-05', 'ATIVO', 'N', 'N', 'S', 50000, 12, 0); "
           "INSERT INTO CLIENTERESUMO (ID_PESSOA, SITUACAO_FISCAL, SITUACAO_CREDITO) VALUES (101, 'HABILITADO', "
           "'LIBERADO'); "
           "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, BAIRRO, "
           "CEP, CODCID, INSC_ESTADUAL, BO_ENDERECO_PRINCIPAL, BO_ENDERECO_FATURAMENTO, BO_ENDERECO_ENTREGA, "
           "BO_ENDERECO_COBRANCA, BO_ENDERECO_CORRESPONDENCIA, BO_ENDERECO_RETIRADA, TP_STATUS, ID_SINCRONISMO) "
           "VALUES (201, 101, 2, 'PAULISTA', '1000', 'BELA VISTA', '01310100', '3550308', 'ISENTO', 'S', 'S', "
           "'N', 'S', 'N', 'N', 'ATIVO', 0); "
           "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, BAIRRO, "
           "CEP, CODCID, INSC_ESTADUAL, BO_ENDERECO_PRINCIPAL, BO_ENDERECO_FATURAMENTO, BO_ENDERECO_ENTREGA, "
           "BO_ENDERECO_COBRANCA, BO_ENDERECO_CORRESPONDENCIA, BO_ENDERECO_RETIRADA, TP_STATUS, ID_SINCRONISMO) "
           "VALUES (202, 101, 1, 'DAS FLORES', '12', 'CENTRO', '69005000', '1302603', '053456789', 'N', 'N', "
           "'S', 'N', 'N', 'N', 'INATIVO', 0); "
           "INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS) VALUES (301, 201, "
           "'1133334444', 'COMERCIAL', 'ATIVO'); "
           "INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_TELEFONE, TP_STATUS) VALUES (302, 201, "
           "'11999998888', 'CELULAR', 'ATIVO'); "
           "INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE, TP_STATUS) "
           "VALUES (401, 201, 'nfe@moveissilva.com.br', 'NFE', 'ATIVO'); "
           "INSERT INTO CONTATO (ID_CONTATO, DS_NOME, TP_STATUS) VALUES (501, 'ANA PAULA', 'ATIVO'); "
           "INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (501, 101); "
           "INSERT INTO TELEFONE (ID_TELEFONE, ID_CONTATO, NUMERO, TP_TELEFONE, TP_STATUS) VALUES (303, 501, "
           "'11988887777', 'CELULAR', 'ATIVO'); END"_s);

    // Not shown; it serves as the parent that owns the transaction control. Declared before the
    // screen, it is destroyed after it, so the control lives as long as the screen does.
    QWidget principal;
    new TQNTransactionControlManager(&principal);
    TServicosPessoa servicos;
    // Region 10 is the region to which the seed ties both cities.
    servicos.IdRegiaoLogado = [] { return 10.0; };
    servicos.ExisteRotaHoje = [] { return true; };
    TFPessoa pessoa(db.context, servicos);
    pessoa.resize(1150, 700);
    pessoa.CarregarCliente(101);
    pessoa.show();
    // Address 201 is the one with phones and an e-mail; on 202 those lists would have nothing to
    // show.
    pessoa.dados().TEndereco().locate(u"ID_ENDERECO", 201);
    if (modo.isEmpty())
        return app.exec();

    // The dialogs get the screen as parent and this pointer as owner. Since it is declared after
    // the screen, it is destroyed first, and a QObject leaves its parent when it dies, so nothing
    // is deleted twice.
    std::unique_ptr<QDialog> dialogo;
    pessoa.actEdit->trigger();
    // Located again after the edit action, so that the dialog's row does not depend on where that
    // action left the cursor.
    pessoa.dados().TEndereco().locate(u"ID_ENDERECO", 201);
    if (modo == u"-e"_s) {
        // The row is in edit before the dialog is built on it, as in the branches below; the
        // dialog is handed the screen's own dataset, not a copy.
        pessoa.dados().TEndereco().edit();
        dialogo = std::make_unique<TFPessoaEndereco>(db.context, pessoa.dados().TEndereco(),
                                                     TFPessoaEndereco::TDados{ 10, u"JURIDICA"_s, false }, &pessoa);
    } else if (modo == u"-c"_s) {
        pessoa.dados().TContatoDados().edit();
        dialogo = std::make_unique<TFContato>(db.context, pessoa.dados().TContatoDados(), pessoa.dados().TContato(),
                                              &pessoa);
    } else if (modo == u"-t"_s) {
        pessoa.dados().TEnderecoTelefone().edit();
        dialogo = std::make_unique<TFTelefone>(db.context, pessoa.dados().TEnderecoTelefone(), &pessoa);
    } else {
        // Not only -m ends here: an argument that matches none of the tests above, such as -x,
        // opens the e-mail dialog too.
        pessoa.dados().TEnderecoEmail().edit();
        dialogo = std::make_unique<TFEmail>(db.context, pessoa.dados().TEnderecoEmail(), &pessoa);
    }
    // show() returns at once, so the one event loop below serves the dialog and the register
    // behind it.
    dialogo->show();
    return app.exec();
}
