/*
 * Drives the settings and access-password dialogs through their real widgets, and calls the login,
 * master-code and reply-size rules directly, comparing results, messages and ini content with what
 * is expected. Qt Test calls initTestCase() once and init() before every data row, so a row starts
 * with an empty temporary folder, an empty message list and "Yes" as the standing answer. Message
 * boxes and reported exceptions are diverted into one shared list, which lets a modal question be
 * answered without a user. Most dialog tests follow one path: write the ini file, build the dialog
 * (it reads the file while being built), change fields, click OK, then check the messages, the
 * dialog result and the file. Callbacks handed to the dialogs stand in for dropping the database,
 * ending the program and counting rows, so no database is touched.
 */
#include "client/shell/BancoLocal.h"
#include "client/shell/Config.h"
#include "client/shell/ConfiguracaoSistema.h"
#include "client/shell/Configuracoes.h"
#include "client/shell/EntradaRegras.h"
#include "client/shell/LogonCrypt.h"
#include "client/shell/SenhaAcesso.h"
#include "platform/core/IniFile.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/controls/edits/QNFileEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/visual/QNCombos.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace EntradaRegras;

// Lets QTest::addColumn() and QFETCH carry the enum inside a QVariant. The macro has to stand
// outside any namespace and before the first use of the type in a data table.
Q_DECLARE_METATYPE(EntradaRegras::TResultadoEntrada)

class tst_Configuracoes : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() before every row; the previous folder is deleted with its contents when
    // the pointer is reassigned, so no ini file survives from one row to the next.
    std::unique_ptr<QTemporaryDir> m_pasta;
    // Texts from message boxes and from reported exceptions, in the order they appeared. Comparing
    // the whole list therefore also proves that nothing else was said.
    QStringList m_mensagens;
    // Answer given to any box that offers "Yes". It is an int so that a data column can supply it;
    // tests that want a refusal set mrNo before clicking.
    int m_resposta = QNMessageDlg::mrYes;
    // Held as a member so that the handler outlives initTestCase(); it captures this and is needed
    // by every test that may raise a message box.
    std::unique_ptr<QNMessageDlg::ScopedHandler> m_respostas;

    // The dialogs find this same file through TAVIMOR_HOME, which init() points at the folder. The
    // path is built on each call because the folder changes with every row.
    QString ini() const { return m_pasta->filePath(u"Tavimor-ZorirOdedoza.ini"_qs); }
    // Opens without the Text flag, so the \r\n in the literals reaches the disk unchanged on every
    // platform. A failing QVERIFY here records the failure but returns from this helper alone: the
    // calling test goes on.
    void gravarIni(const QByteArray &conteudo) const
    {
        QFile arquivo(ini());
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
    }
    // Returns the raw bytes for exact comparison. A file that cannot be opened gives an empty
    // array, the same as an empty file, so tests about a file not being created ask
    // QFile::exists() instead.
    QByteArray lerIni() const
    {
        QFile arquivo(ini());
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }
    // Opens the file anew on each call, so it sees what a dialog has just saved and no earlier
    // copy. The default "<nada>" marks a key that is absent, which tells a removed key from one
    // that was written.
    QString ler(const QString &secao, const QString &chave) const
    {
        return TIniFile(ini()).ReadString(secao, chave, u"<nada>"_qs);
    }

private slots:
    // Installs both handlers once for the whole run. Without the first, a click that raises a
    // question would wait for a user.
    void initTestCase()
    {
        m_respostas = std::make_unique<QNMessageDlg::ScopedHandler>([this](const QNMessageDlg::MessageRequest &r) {
            m_mensagens << r.text;
            // A box with a "Yes" button gets the prepared answer; one that only informs gets mrOk.
            // The cast gives both branches the type int.
            return r.buttons.testFlag(QNMessageDlg::mbYes) ? m_resposta : int(QNMessageDlg::mrOk);
        });
        // An exception that reaches the application's error handler lands in the same list, so a
        // refused save can be checked the same way however the dialog reports it.
        ApplicationErrors::setHandler([this](const Exception &erro) { m_mensagens << erro.message(); });
    }

    void init()
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        // Has to be set before a dialog or reader is created, since they look for the ini file
        // there. encodeName() turns the path into the bytes the file system expects.
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_pasta->path()));
        // Values inherited from the shell that runs the tests could change the expected results,
        // such as the default password "masterkey" or the absence of a master code.
        qunsetenv("TAVIMOR_DB_DEFAULT_PASSWORD");
        qunsetenv("TAVIMOR_ACCESS_CODE");
        m_mensagens.clear();
        // Some tests leave the answer at mrNo; without this reset the next row would inherit it.
        m_resposta = QNMessageDlg::mrYes;
    }

    // OK without touching a field writes nothing: no address or port the
    // user never typed (they would replace the synchronisation's defaults).
    void systemSettingsUntouchedLeaveTheFileAsItWas_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::newRow("equipment only") << QByteArray("[ID_EQUIPAMENTO]\r\nID_EQUIPAMENTO=3\r\n");
        // The icon file named here does not exist, yet an untouched OK must still be accepted and
        // keep the path.
        QTest::newRow("every field") << QByteArray("[CONF. INTERNET]\r\nENDERECO_IP=10.0.0.7\r\nPORTA=9001\r\n"
                                                   "[ICONE PROGRAMA]\r\nLOCAL=nao-existe.ico\r\n"
                                                   "[COR PROGRAMA]\r\nCOR=clRed\r\n"
                                                   "[ID_EQUIPAMENTO]\r\nID_EQUIPAMENTO=3\r\n");
        // Keys present with no value must stay as they are: clearing a field removes its key, but
        // a field that was already empty counts as unchanged.
        QTest::newRow("empty values") << QByteArray("[CONF. INTERNET]\r\nENDERECO_IP=\r\nPORTA=\r\n"
                                                    "[ID_EQUIPAMENTO]\r\nID_EQUIPAMENTO=3\r\n");
        // The colour name matches nothing in the list, so the combo cannot show it. The text must
        // survive all the same, which fails if the save writes whatever the combo happens to have
        // selected.
        QTest::newRow("colour edited into nonsense") << QByteArray("[COR PROGRAMA]\r\nCOR=azulado\r\n"
                                                                   "[ID_EQUIPAMENTO]\r\nID_EQUIPAMENTO=3\r\n");
    }

    // Compares the file byte for byte, so reordered sections or changed line endings fail as well
    // as changed values.
    void systemSettingsUntouchedLeaveTheFileAsItWas()
    {
        QFETCH(QByteArray, conteudo);
        gravarIni(conteudo);
        int recriacoes = 0;
        // The services are positional: the first callback recreates the database, the second ends
        // the program and the fifth counts the rows waiting to be sent. Empty ones are simply not
        // supplied.
        TFConfig config({ [&] { ++recriacoes; }, [] {}, {}, {}, {} });
        QCOMPARE(config.windowTitle(), u"Configurações do Sistema"_qs);
        // Taken from the file while the dialog was being built; an unchanged number is why no
        // question is asked and the counter stays at 0.
        QCOMPARE(config.IdEquipamentoAnterior(), 3);
        config.btnOk->click();
        QCOMPARE(config.result(), int(QDialog::Accepted));
        QCOMPARE(recriacoes, 0);
        QCOMPARE(lerIni(), conteudo);
    }

    // Empty address and port are shown empty, with what the synchronisation
    // uses in their place; the empty equipment number paints nothing.
    void systemSettingsOnAFreshFolder()
    {
        // No ini file exists at this point, so everything shown comes from the dialog's own
        // defaults.
        TFConfig config({ [] {}, [] {}, {}, {}, {} });
        QVERIFY(config.edEnderecoIP->text().isEmpty());
        // The default appears as placeholder text and not as content: text() stays empty, so a
        // save has no value to write.
        QCOMPARE(config.edEnderecoIP->placeholderText(), u"127.0.0.1"_qs);
        QVERIFY(config.edPorta->text().isEmpty());
        QCOMPARE(config.edPorta->placeholderText(), u"9000"_qs);
        QCOMPARE(config.edCorMenu->GetColorName(config.edCorMenu->currentIndex()), u"Azul"_qs);
        QVERIFY(config.edIDComp->text().isEmpty());
        // Without this, a control for numbers could paint 0 while its text is empty. Once a value
        // is set, the display follows it, as the 7 below shows.
        QCOMPARE(config.edIDComp->GetDisplayText(), QString());
        config.edIDComp->setValue(7);
        QCOMPARE(config.edIDComp->GetDisplayText(), u"7"_qs);
    }

    // What the user typed is written, trimmed; a field emptied removes its
    // key, so that the readers' defaults apply again.
    void systemSettingsWriteWhatChanged()
    {
        gravarIni("[CONF. INTERNET]\r\nENDERECO_IP=10.0.0.7\r\nPORTA=9001\r\n"
                  "[ID_EQUIPAMENTO]\r\nID_EQUIPAMENTO=3\r\n");
        TFConfig config({ [] {}, [] {}, {}, {}, {} });
        config.edEnderecoIP->clear();
        config.edPorta->setText(u" 9002 "_qs);
        // The colour value carries red in its low byte, so 0x0000FF is red and is saved under the
        // name clRed, not as blue.
        config.edCorMenu->setSelected(0x0000FF);
        config.btnOk->click();
        QCOMPARE(config.result(), int(QDialog::Accepted));
        QCOMPARE(ler(u"CONF. INTERNET"_qs, u"ENDERECO_IP"_qs), u"<nada>"_qs);
        QCOMPARE(ler(u"CONF. INTERNET"_qs, u"PORTA"_qs), u"9002"_qs);
        QCOMPARE(ler(u"COR PROGRAMA"_qs, u"COR"_qs), u"clRed"_qs);
        // The icon was never touched, so no key appears for it even though other fields in the
        // same save were written.
        QCOMPARE(ler(u"ICONE PROGRAMA"_qs, u"LOCAL"_qs), u"<nada>"_qs);
        QCOMPARE(ler(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs), u"3"_qs);
    }

    // A refused field stops the save before the question: nothing dropped,
    // nothing written, the dialog open, one message naming the field.
    void refusedSaveChangesNothing_data()
    {
        // Holds the object name of the widget, which the test hands to findChild(); renaming a
        // widget without changing this column makes the row fail at the QVERIFY after the lookup.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        // Blanks around a port are trimmed, as " 9002 " shows in systemSettingsWriteWhatChanged(),
        // but a line break is refused. The check for breaks must therefore see the text before
        // trimming, or this row would be saved as 9000.
        QTest::newRow("port with a trailing line break")
            << u"edPorta"_qs << u"9000\n"_qs << u"O campo \"Porta\" não aceita quebras de linha."_qs;
        QTest::newRow("port not a number")
            << u"edPorta"_qs << u"90a0"_qs << u"O campo \"Porta\" deve ser um número entre 1 e 65535."_qs;
        // One above the largest port number, 65535, so it catches a limit that is off by one.
        QTest::newRow("port out of range")
            << u"edPorta"_qs << u"65536"_qs << u"O campo \"Porta\" deve ser um número entre 1 e 65535."_qs;
        QTest::newRow("address with a line break")
            << u"edEnderecoIP"_qs << u"10.0.0.1\r\n"_qs
            << u"O campo \"Endereço IP Servidor Atualização\" não aceita quebras de linha."_qs;
        QTest::newRow("icon with a line break")
            << u"edtIcone"_qs << u"a.ico\nb"_qs << u"O campo \"Ícone do Programa\" não aceita quebras de linha."_qs;
        // Shared by the two rows where no usable host can be found: a name with blanks, and a URL
        // that goes straight from "://" to the port.
        const QString endereco = u"O campo \"Endereço IP Servidor Atualização\" não é um endereço de servidor: "
                                 "informe o nome do servidor (como servidor.empresa.com.br) ou o seu endereço IP "
                                 "(como 192.168.0.10), sem espaços."_qs;
        QTest::newRow("address with blanks") << u"edEnderecoIP"_qs << u"servidor da empresa"_qs << endereco;
        // A scheme other than http or https has a message of its own, since the host part of the
        // address is well formed.
        QTest::newRow("address of another scheme")
            << u"edEnderecoIP"_qs << u"ftp://servidor:21"_qs
            << u"O campo \"Endereço IP Servidor Atualização\" não é um endereço de servidor: um endereço com \"://\" "
               "começa por http:// ou https://; ou informe só o nome do servidor ou o seu endereço IP."_qs;
        QTest::newRow("address URL without a host") << u"edEnderecoIP"_qs << u"https://:9000"_qs << endereco;
        // The upper limit is 2^31 - 1, the largest signed 32-bit number. The rows below try an
        // empty field, the value just under the lower limit, and a number too large for 32 bits.
        const QString equipamento = u"O campo \"Nº Equipamento\" deve ser um número inteiro entre 1 e 2147483647."_qs;
        QTest::newRow("empty equipment") << u"edIDComp"_qs << QString() << equipamento;
        QTest::newRow("equipment zero") << u"edIDComp"_qs << u"0"_qs << equipamento;
        QTest::newRow("equipment past the limit") << u"edIDComp"_qs << u"99999999999"_qs << equipamento;
    }

    // init() leaves the answer at "Yes", so if the question were asked before the fields are
    // checked, the recreation would really run and the counter would show it.
    void refusedSaveChangesNothing()
    {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        const QByteArray conteudo("[CONF. INTERNET]\r\nPORTA=9001\r\n[ID_EQUIPAMENTO]\r\nID_EQUIPAMENTO=3\r\n");
        gravarIni(conteudo);
        int recriacoes = 0;
        bool encerrado = false;
        TFConfig config({ [&] { ++recriacoes; }, [&] { encerrado = true; }, {}, {}, {} });
        config.edIDComp->setValue(4); // a change that would drop the database
        // Looks the field up by object name, so one test body serves all the fields. The value 4
        // set before remains in place unless the row is about the equipment field itself.
        auto *edit = config.findChild<QLineEdit *>(campo);
        QVERIFY(edit);
        edit->setText(texto);
        // Setting the icon's text can already report that the image does not load. Clearing the
        // list here leaves just the messages caused by OK.
        m_mensagens.clear();
        config.btnOk->click();
        QFETCH(QString, mensagem);
        QCOMPARE(m_mensagens, QStringList{ mensagem });
        QCOMPARE(recriacoes, 0);
        QVERIFY(!encerrado);
        // QDialog::Rejected is also the result of a dialog that was never closed, so this proves
        // that OK did not accept it.
        QCOMPARE(config.result(), int(QDialog::Rejected));
        QCOMPARE(lerIni(), conteudo);
    }

    // A bad value already in the file is checked too, not saved back: the
    // user changed only the port.
    void badValueReadFromTheFileIsRefused()
    {
        // The address contains blanks, so it breaks the same rule as a typed one. The port is the
        // only field changed, and its new value must not be saved either.
        const QByteArray conteudo("[CONF. INTERNET]\r\nENDERECO_IP=servidor da empresa\r\nPORTA=9001\r\n"
                                  "[ID_EQUIPAMENTO]\r\nID_EQUIPAMENTO=3\r\n");
        gravarIni(conteudo);
        TFConfig config({ [] {}, [] {}, {}, {}, {} });
        config.edPorta->setText(u"9002"_qs);
        m_mensagens.clear();
        config.btnOk->click();
        QCOMPARE(m_mensagens,
                 QStringList{ u"O campo \"Endereço IP Servidor Atualização\" não é um endereço de servidor: informe o "
                              "nome do servidor (como servidor.empresa.com.br) ou o seu endereço IP (como "
                              "192.168.0.10), sem espaços."_qs });
        QCOMPARE(config.result(), int(QDialog::Rejected));
        QCOMPARE(lerIni(), conteudo);
    }

    // The question says how many rows waiting to be sent would be lost.
    void recreateQuestionCountsPendingRows_data()
    {
        // A negative number makes the counting callback throw instead of returning, so the failure
        // needs no column of its own.
        QTest::addColumn<qint64>("pendentes"); // -1: the count fails
        QTest::addColumn<QString>("linha");
        QTest::newRow("none") << qint64(0) << u"Nenhum registro aguarda envio ao servidor."_qs;
        // Singular and plural differ in both noun and verb, so 1 and 12 need separate rows.
        QTest::newRow("one") << qint64(1) << u"1 registro aguarda envio ao servidor e será perdido."_qs;
        QTest::newRow("many") << qint64(12) << u"12 registros aguardam envio ao servidor e serão perdidos."_qs;
        QTest::newRow("count fails") << qint64(-1)
                                     << u"Não foi possível contar os registros que aguardam envio ao servidor: "
                                        "sem conexão"_qs;
    }

    void recreateQuestionCountsPendingRows()
    {
        QFETCH(qint64, pendentes);
        QFETCH(QString, linha);
        // Refusing keeps the test to the wording of the question; what follows a "Yes" is covered
        // by newEquipmentRecreatesTheDatabase().
        m_resposta = QNMessageDlg::mrNo;
        const auto contar = [&]() -> qint64 {
            // The dialog has to catch this and put the text into the question. A failed count must
            // not stop the user from being asked.
            if (pendentes < 0)
                throw Exception(u"sem conexão"_qs);
            return pendentes;
        };
        TFConfig config({ [] {}, [] {}, {}, {}, contar });
        // With no ini file the previous number is 0, so 5 counts as a change and leads to the
        // question.
        config.edIDComp->setValue(5);
        config.btnOk->click();
        QCOMPARE(m_mensagens,
                 QStringList{ u"O ID do Equipamento foi alterado, para continuar é preciso recriar o banco de dados, \n"
                              "todos os dados não sincronizados serão perdidos.\n\n"_qs
                              + linha + u"\n\nDeseja continuar?."_qs });
    }

    // The database belongs to the number it last synchronised under: setting
    // that one back asks nothing, any other asks to recreate it. A database
    // that never synchronised (or cannot be read) goes by the file's number.
    void theDatabaseOwnsItsEquipmentNumber_data()
    {
        // The three numbers are the one in the ini file, the one the database last synchronised
        // under and the one typed. With file 78 and database 77, typing 77 asks nothing while
        // confirming 78 asks: the database's number decides, not the file's.
        QTest::addColumn<int>("arquivo");
        QTest::addColumn<int>("banco"); // 0: never synchronised; -1: cannot be read
        QTest::addColumn<int>("digitado");
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("the database's number set back") << 78 << 77 << 77 << false;
        QTest::newRow("the file's number confirmed, the database's another") << 78 << 77 << 78 << true;
        QTest::newRow("a third number") << 78 << 77 << 79 << true;
        QTest::newRow("the database's number unchanged") << 77 << 77 << 77 << false;
        QTest::newRow("the database's number changed") << 77 << 77 << 78 << true;
        // With no number from the database, the file's 77 takes its place in the comparison: 77
        // typed asks nothing, 78 asks. An unreadable database follows the same rule in the last
        // two rows.
        QTest::newRow("never synchronised, unchanged") << 77 << 0 << 77 << false;
        QTest::newRow("never synchronised, changed") << 77 << 0 << 78 << true;
        QTest::newRow("unreadable, unchanged") << 77 << -1 << 77 << false;
        QTest::newRow("unreadable, changed") << 77 << -1 << 78 << true;
    }

    void theDatabaseOwnsItsEquipmentNumber()
    {
        QFETCH(int, arquivo);
        QFETCH(int, banco);
        QFETCH(int, digitado);
        QFETCH(bool, pergunta);
        // Writes through TIniFile instead of raw bytes, because only this one value matters and
        // the layout of the file is not compared.
        TIniFile(ini()).WriteInteger(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs, arquivo);
        m_resposta = QNMessageDlg::mrNo;
        int recriacoes = 0;
        TServicosConfig servicos{ [&] { ++recriacoes; }, [] {}, {}, {}, [] { return qint64(1); } };
        // Assigned by name after the positional fields. An empty optional means that the database
        // has no number yet, while a throw means it could not be asked; the dialog must treat both
        // alike.
        servicos.EquipamentoDoBanco = [banco]() -> std::optional<qint64> {
            if (banco < 0)
                throw Exception(u"sem conexão"_qs);
            return banco == 0 ? std::nullopt : std::optional<qint64>(banco);
        };
        TFConfig config(servicos);
        config.edIDComp->setValue(digitado);
        config.btnOk->click();
        // Holds on both paths: either no question was asked, or it was answered with "No".
        QCOMPARE(recriacoes, 0);
        if (pergunta) {
            QCOMPARE(m_mensagens,
                     QStringList{ u"O ID do Equipamento foi alterado, para continuar é preciso recriar o banco de "
                                  "dados, \ntodos os dados não sincronizados serão perdidos.\n\n1 registro aguarda "
                                  "envio ao servidor e será perdido.\n\nDeseja continuar?."_qs });
            QCOMPARE(config.result(), int(QDialog::Rejected));
            // After a "No" the file keeps its old number, even where the typed number equals it,
            // as in the row with 78, 77 and 78.
            QCOMPARE(ler(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs), QString::number(arquivo));
        } else {
            QCOMPARE(m_mensagens, QStringList());
            QCOMPARE(config.result(), int(QDialog::Accepted));
            // In the first row this changes the file from 78 to 77, bringing it back in line with
            // the database without recreating anything.
            QCOMPARE(ler(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs), QString::number(digitado));
        }
    }

    void newEquipmentRecreatesTheDatabase_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("falhaExclusao");
        QTest::addColumn<bool>("gravado");
        QTest::addColumn<bool>("encerrado");
        // Left empty where nothing may follow the question; the test then requires exactly one
        // message.
        QTest::addColumn<QString>("ultimaMensagem");
        QTest::newRow("yes") << int(QNMessageDlg::mrYes) << false << true << true
                             << u"Banco de Dados Recriado com Sucesso !\n"
                                "O programa será encerrado; abra-o novamente para continuar."_qs;
        QTest::newRow("no") << int(QNMessageDlg::mrNo) << false << false << false << QString();
        // The recreation throws, so the number must not be saved: the database still belongs to
        // the old one. The program is not ended either.
        QTest::newRow("drop fails") << int(QNMessageDlg::mrYes) << true << false << false
                                    << u"Erro ao recriar o banco de dados: arquivo em uso"_qs;
    }

    void newEquipmentRecreatesTheDatabase()
    {
        QFETCH(int, resposta);
        QFETCH(bool, falhaExclusao);
        m_resposta = resposta;
        int recriacoes = 0;
        bool encerrado = false;
        // A copy of the messages taken when the program is told to end. Comparing it with the
        // final list shows that the success message came earlier and that nothing was said
        // afterwards.
        QStringList ditoAntesDoFim;
        TFConfig config({ [&] {
                             ++recriacoes;
                             if (falhaExclusao)
                                 throw Exception(u"arquivo em uso"_qs);
                         },
                          [&] {
                              encerrado = true;
                              ditoAntesDoFim = m_mensagens;
                          },
                          {},
                          {},
                          {} });
        QVERIFY(config.edIDComp->text().isEmpty()); // 0 shows empty
        config.edIDComp->setValue(5);
        config.btnOk->click();

        // value(0) gives an empty string on an empty list, so a missing question fails the check
        // and does not crash.
        QVERIFY(m_mensagens.value(0).startsWith(u"O ID do Equipamento foi alterado"_qs));
        // The callback counts before it throws, so the row where the drop fails also expects 1:
        // the attempt was made once and not repeated.
        QCOMPARE(recriacoes, resposta == QNMessageDlg::mrYes ? 1 : 0);
        QFETCH(bool, gravado);
        QCOMPARE(ler(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs), gravado ? u"5"_qs : u"<nada>"_qs);
        QCOMPARE(config.result() == QDialog::Accepted, gravado);
        // QTEST compares with the data column of that name, since the local variable hides what
        // QFETCH would declare.
        QTEST(encerrado, "encerrado");
        if (encerrado) // announced before the program ends, after the file was written
            QCOMPARE(ditoAntesDoFim, m_mensagens);
        QFETCH(QString, ultimaMensagem);
        if (!ultimaMensagem.isEmpty())
            QCOMPARE(m_mensagens.last(), ultimaMensagem);
        else
            QCOMPARE(m_mensagens.size(), 1);
    }

    // OK with nothing touched is refused when there is no equipment number yet. The missing file
    // proves that no other field was written before the check failed.
    void emptyEquipmentIsRefused()
    {
        TFConfig config({ [] {}, [] {}, {}, {}, {} });
        config.btnOk->click();
        QCOMPARE(m_mensagens,
                 QStringList{ u"O campo \"Nº Equipamento\" deve ser um número inteiro entre 1 e 2147483647."_qs });
        QVERIFY(!QFile::exists(ini()));
    }

    // Said in Portuguese with the file it concerns, not in Qt's English.
    void iconThatDoesNotReadIsNamed_data()
    {
        QTest::addColumn<QByteArray>("conteudo"); // empty: no file
        QTest::addColumn<QString>("motivo");
        QTest::newRow("missing") << QByteArray() << u"arquivo não encontrado"_qs;
        QTest::newRow("not an image") << QByteArray("texto, não imagem") << u"formato de imagem não suportado"_qs;
    }

    // The message appears as soon as the path is set, without OK being clicked.
    void iconThatDoesNotReadIsNamed()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, motivo);
        const QString caminho = m_pasta->filePath(u"icone.png"_qs);
        // An empty column stands for the missing file, so nothing is created and the path leads
        // nowhere.
        if (!conteudo.isEmpty()) {
            QFile arquivo(caminho);
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(conteudo);
        }
        TFConfig config({ [] {}, [] {}, {}, {}, {} });
        m_mensagens.clear();
        config.edtIcone->setText(caminho);
        // The two-argument arg() fills both places in one pass, so a percent sign followed by a
        // digit in the path is not taken for a placeholder.
        QCOMPARE(m_mensagens, QStringList{ u"Não foi possível carregar o ícone \"%1\": %2"_qs.arg(caminho, motivo) });
    }

    // On a file without the section the dialog shows what the program
    // connects with, and OK untouched keeps the next start working.
    void databaseSettingsShowWhatTheConnectionUses()
    {
        // The folder has no ini file, so the dialog and ConfiguracaoPadraoBancoDados() must reach
        // the same defaults on their own.
        TFConfiguracoes dialogo;
        const TConfiguracaoBancoDados padrao = ConfiguracaoPadraoBancoDados();
        QCOMPARE(dialogo.Configuracao().BancoDados, padrao.BancoDados);
        QCOMPARE(dialogo.edUsuario->text(), u"SYSDBA"_qs);
        QCOMPARE(dialogo.edSenha->text(), u"masterkey"_qs);
        QCOMPARE(dialogo.edServidor->text(), u"localhost"_qs);
        QCOMPARE(dialogo.edProtocolo->currentText(), u"Local"_qs);
        dialogo.btnOk->click();
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        QCOMPARE(m_mensagens, QStringList());
        // Reads through the function that supplies the connection settings, not through the
        // dialog, so a value stored in a form this reader does not understand would show up here.
        const TConfiguracaoBancoDados lida = LerConfiguracaoBancoDados();
        QCOMPARE(lida.BancoDados, padrao.BancoDados);
        QCOMPARE(lida.Usuario, padrao.Usuario);
        QCOMPARE(lida.Senha, padrao.Senha);
        QCOMPARE(lida.Protocolo, padrao.Protocolo);
    }

    // A refused value is named and nothing is written (OK and "Manutenção").
    void databaseSettingsRefuseAndWriteNothing_data()
    {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("empty path") << QString()
                                    << u"Informe o arquivo do banco de dados no campo \"Banco de Dados\"."_qs;
        // Blanks alone count as empty and give the same message.
        QTest::newRow("blank path") << u"   "_qs
                                    << u"Informe o arquivo do banco de dados no campo \"Banco de Dados\"."_qs;
        QTest::newRow("line break") << u"/dados/A.GDB\n"_qs
                                    << u"O campo \"Banco de Dados\" não aceita quebras de linha."_qs;
    }

    void databaseSettingsRefuseAndWriteNothing()
    {
        QFETCH(QString, banco);
        QFETCH(QString, mensagem);
        int manutencoes = 0;
        // The callback is needed for the button as well as for the count: a dialog built without
        // one has "Manutenção" disabled, and click() on a disabled button does nothing, so the
        // second message would never come.
        TFConfiguracoes dialogo([&] { ++manutencoes; });
        dialogo.edBaseDados->setText(banco);
        dialogo.btnOk->click();
        dialogo.btnManutencao->click();
        // The same text twice, once for each button: both go through the same check before they
        // write or call anything.
        QCOMPARE(m_mensagens, (QStringList{ mensagem, mensagem }));
        QCOMPARE(dialogo.result(), int(QDialog::Rejected));
        QCOMPARE(manutencoes, 0);
        QVERIFY(!QFile::exists(ini()));
    }

    void databaseSettingsRoundTrip()
    {
        // A key of another section, written first to show later that saving the database settings
        // leaves the rest of the file alone.
        TIniFile(ini()).WriteString(u"CONF. INTERNET"_qs, u"PORTA"_qs, u"9000"_qs);
        TFConfiguracoes dialogo;
        QCOMPARE(dialogo.windowTitle(), u"Configurações - Conexão do Banco de Dados"_qs);
        QCOMPARE(dialogo.edServidor->text(), u"localhost"_qs);
        QCOMPARE(dialogo.edConexao->currentText(), u"Local"_qs);
        // A local connection uses the fixed server localhost, so the field is shown but cannot be
        // edited.
        QVERIFY(!dialogo.edServidor->isEnabled());
        QVERIFY(!dialogo.btnManutencao->isEnabled());
        dialogo.edUsuario->setText(u"OUTRO"_qs);
        // Called directly as a slot. The user name changed just before shows that the defaults
        // replace what was typed.
        dialogo.btnConfiguracaoPadraoClick();
        QCOMPARE(dialogo.edUsuario->text(), u"SYSDBA"_qs);
        QCOMPARE(dialogo.edSenha->text(), u"masterkey"_qs);
        QCOMPARE(dialogo.edBaseDados->text(), m_pasta->filePath(u"BANCODADOS/TAVIMOR.GDB"_qs));
        dialogo.btnOk->click();
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));

        // Both written scrambled; both readers get the clear values back.
        QVERIFY(ler(u"BANCODADOS"_qs, u"USUARIO"_qs) != u"SYSDBA"_qs);
        // USUARIO and SENHA are stored encoded. Decoding the raw text of the file proves the
        // stored form, and LerConfiguracaoBancoDados() below proves that its reader decodes too.
        QCOMPARE(LogonDecrypt(ler(u"BANCODADOS"_qs, u"USUARIO"_qs)), u"SYSDBA"_qs);
        QCOMPARE(LogonDecrypt(ler(u"BANCODADOS"_qs, u"SENHA"_qs)), u"masterkey"_qs);
        QCOMPARE(ler(u"BANCODADOS"_qs, u"CONEXAO"_qs), u"Local"_qs);
        QCOMPARE(ler(u"CONF. INTERNET"_qs, u"PORTA"_qs), u"9000"_qs);
        QCOMPARE(LerConfiguracaoBancoDados().Usuario, u"SYSDBA"_qs);
        QCOMPARE(LerConfiguracaoBancoDados().Senha, u"masterkey"_qs);

        // Remote: the server and protocol are kept and editable.
        TFConfiguracoes remota;
        remota.edConexao->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which a QComboBox sends only when the user
        // picks an entry. The dialog enables the server field in answer to that signal, so the
        // test has to send it.
        emit remota.edConexao->activated(1);
        QVERIFY(remota.edServidor->isEnabled());
        remota.edServidor->setText(u"srv"_qs);
        remota.edProtocolo->setCurrentText(u"TCP_IP"_qs);
        // Saves without going through the OK button, so this part checks only what is written.
        remota.GravarConfig();
        const TConfiguracaoBancoDados lida = LerConfiguracaoBancoDados();
        QCOMPARE(lida.Servidor, u"srv"_qs);
        QCOMPARE(lida.Protocolo, u"TCP_IP"_qs);
        QCOMPARE(lida.Conexao, u"Remota"_qs);
    }

    void login_data()
    {
        QTest::addColumn<QString>("regiao");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("comUsuario");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<TResultadoEntrada>("resultado");
        // With neither region nor password there is no attempt to judge. A password alone is
        // enough, as the "password only" row shows.
        QTest::newRow("both empty") << QString() << QString() << true << QString() << TResultadoEntrada::SemLogin;
        // Without a main user there is nothing to compare the password with, so this result comes
        // ahead of any verdict on it.
        QTest::newRow("no main user") << u"12 - NORTE"_qs << u"X"_qs << false << QString()
                                      << TResultadoEntrada::SemUsuario;
        QTest::newRow("right") << u"12 - NORTE"_qs << u"ABC"_qs << true << QString() << TResultadoEntrada::Aceita;
        QTest::newRow("password only") << QString() << u"ABC"_qs << true << QString() << TResultadoEntrada::Aceita;
        QTest::newRow("wrong") << u"12 - NORTE"_qs << u"ABD"_qs << true << QString()
                               << TResultadoEntrada::SenhaIncorreta;
        QTest::newRow("case matters") << u"12 - NORTE"_qs << u"abc"_qs << true << QString()
                                      << TResultadoEntrada::SenhaIncorreta;
        QTest::newRow("master code") << u"12 - NORTE"_qs << u"4321"_qs << true << u"4321"_qs
                                     << TResultadoEntrada::CodigoMestre;
        // Password and master code are both empty here, so a plain comparison would find them
        // equal and let the user in. The rule has to leave an unset code out of the comparison.
        QTest::newRow("empty never passes as the code")
            << u"12 - NORTE"_qs << QString() << true << QString() << TResultadoEntrada::SenhaIncorreta;
    }

    void login()
    {
        QFETCH(QString, regiao);
        QFETCH(QString, senha);
        QFETCH(bool, comUsuario);
        QFETCH(QString, codigo);
        // An empty optional stands for a server that has no main user; where present, the user has
        // the password ABC.
        std::optional<TUsuarioPrincipal> usuario;
        if (comUsuario)
            usuario = TUsuarioPrincipal{ 5, u"ABC"_qs, u"N"_qs };
        QTEST(AvaliarEntrada(regiao, senha, usuario, codigo), "resultado");
    }

    // A company server sends the user's password as a verifier: the typed
    // password is checked against it; the verifier itself is no password.
    void loginAgainstAVerifier_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<TResultadoEntrada>("resultado");
        QTest::newRow("right") << u"ABC"_qs << TResultadoEntrada::Aceita;
        QTest::newRow("wrong") << u"ABD"_qs << TResultadoEntrada::SenhaIncorreta;
        // The verifier is only created in the test, so an empty password in this row tells the
        // test to type the verifier itself.
        QTest::newRow("the verifier typed") << QString() << TResultadoEntrada::SenhaIncorreta;
        QTest::newRow("master code") << u"4321"_qs << TResultadoEntrada::CodigoMestre;
    }
    void loginAgainstAVerifier()
    {
        QFETCH(QString, senha);
        // Static, so that it is made once and serves all the rows.
        static const QString verificador = PasswordVerifier::make(u"ABC"_qs);
        const TUsuarioPrincipal usuario{ 5, verificador, u"N"_qs };
        QTEST(AvaliarEntrada(u"12 - NORTE"_qs, senha.isEmpty() ? verificador : senha, usuario, u"4321"_qs),
              "resultado");
    }

    // The master access code is four decimal digits, the only code the
    // password field (capitals) lets be typed; any other value sets none.
    void masterCodeOnlyFourDigits_data()
    {
        QTest::addColumn<QByteArray>("variavel");
        QTest::addColumn<QString>("codigo");
        // The leading zero must be kept: the code is text, and converting it to a number would
        // turn 0427 into 427.
        QTest::newRow("four digits") << QByteArray("0427") << u"0427"_qs;
        // A null array means the variable is removed, unlike one set to an empty value.
        QTest::newRow("unset") << QByteArray() << QString();
        QTest::newRow("letters") << QByteArray("Chave#123") << QString();
        QTest::newRow("three digits") << QByteArray("123") << QString();
        QTest::newRow("five digits") << QByteArray("12345") << QString();
        QTest::newRow("blank around") << QByteArray(" 1234") << QString();
        // These digits lie outside ASCII. A check with QChar::isDigit() would accept them, so the
        // rule has to compare with 0 to 9.
        QTest::newRow("other digits") << QByteArray("\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4") << QString();
    }

    void masterCodeOnlyFourDigits()
    {
        QFETCH(QByteArray, variavel);
        QFETCH(QString, codigo);
        // QCOMPARE returns from the function when it fails; the guard clears the variable on that
        // path too.
        const auto limpar = qScopeGuard([] { qunsetenv("TAVIMOR_ACCESS_CODE"); });
        if (variavel.isNull())
            qunsetenv("TAVIMOR_ACCESS_CODE");
        else
            qputenv("TAVIMOR_ACCESS_CODE", variavel);
        // Has to be registered before the code is read. Qt Test fails the row if the announced
        // warning never comes, so this also requires that an unusable value be reported. The unset
        // row expects no warning.
        if (!variavel.isEmpty() && codigo.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 "TAVIMOR_ACCESS_CODE ignored: the master access code is four decimal digits");
        QCOMPARE(EntradaRegras::CodigoAcessoMestre(), codigo);
    }

    // The second id does not fit in 32 bits and must appear in full, without thousands separators.
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    void regionText()
    {
        QCOMPARE((TRegiao{ 12, u"NORTE"_qs, 3 }.DsRegiaoId()), u"12 - NORTE"_qs);
        QCOMPARE((TRegiao{ 123456789012, u"X"_qs, 0 }.DsRegiaoId()), u"123456789012 - X"_qs);
    }

    void replyCapFromItsText_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qsizetype>("bytes");
        // 1 << 20 is 1048576 bytes, so the default of 256 MB is 268435456 bytes and the text " 64
        // " gives 67108864.
        const qsizetype mb = 1 << 20;
        QTest::newRow("missing") << QString() << 256 * mb;
        QTest::newRow("a number") << u" 64 "_qs << 64 * mb;
        QTest::newRow("above the default") << u"1024"_qs << 1024 * mb;
        QTest::newRow("zero") << u"0"_qs << 256 * mb;
        QTest::newRow("negative") << u"-5"_qs << 256 * mb;
        QTest::newRow("not a number") << u"muito"_qs << 256 * mb;
        // A value that is too large falls back to the default and is not cut down to the limit.
        // Multiplied by 1048576 it would overflow a signed 64-bit number, so the range has to be
        // checked before the multiplication.
        QTest::newRow("beyond 1 TB") << u"9999999999999"_qs << 256 * mb;
    }

    // TAMANHO_MAXIMO_RESPOSTA: the reply cap in MB; the default where unusable.
    void replyCapFromItsText()
    {
        QFETCH(QString, texto);
        QFETCH(qsizetype, bytes);
        QCOMPARE(ConfiguracaoSistema::TamanhoMaximoResposta(texto), bytes);
    }

    void accessPassword_data()
    {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("erro");
        QTest::newRow("empty") << QString() << QString() << u"Informe a senha para o acesso!"_qs;
        QTest::newRow("wrong") << u"XYZ"_qs << QString() << u"Senha incorreta. Tente novamente!"_qs;
        QTest::newRow("right") << u"ABC"_qs << QString() << QString();
        // The dialog's own password is ABC, so 9876 is accepted only through the master code.
        QTest::newRow("master code") << u"9876"_qs << u"9876"_qs << QString();
    }

    void accessPassword()
    {
        QFETCH(QString, digitada);
        QFETCH(QString, codigo);
        QFETCH(QString, erro);
        TFSenhaAcesso dialogo(u"ABC"_qs, codigo);
        QCOMPARE(dialogo.windowTitle(), u"Informe a senha"_qs);
        // Sends lower-case letters, so the capitals found in the field were made by the field
        // itself. Digits pass unchanged.
        QTest::keyClicks(dialogo.edSenha, digitada.toLower());
        QCOMPARE(dialogo.edSenha->text(), digitada); // typed in capitals
        dialogo.bOk->click();
        // An accepted password says nothing; a refused one gives exactly one message and leaves
        // the dialog unaccepted.
        QCOMPARE(m_mensagens, erro.isEmpty() ? QStringList() : QStringList{ erro });
        QCOMPARE(dialogo.result() == QDialog::Accepted, erro.isEmpty());
    }

    // Against a company server's verifier the check runs off the window's
    // thread, under the hourglass; "OK" clicked again during it runs
    // nothing: the password is taken, or refused with its message, once.
    void accessPasswordChecksTheVerifierWithoutFreezing_data()
    {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<QString>("erro");
        QTest::newRow("right") << u"ABC"_qs << QString();
        QTest::newRow("wrong") << u"XYZ"_qs << u"Senha incorreta. Tente novamente!"_qs;
    }

    void accessPasswordChecksTheVerifierWithoutFreezing()
    {
        QFETCH(QString, digitada);
        QFETCH(QString, erro);
        // The dialog gets the verifier in place of the plain password, and no master code, so the
        // typed text can only be accepted through the slow check.
        TFSenhaAcesso dialogo(PasswordVerifier::make(u"ABC"_qs), QString());
        dialogo.show();
        // The clicks below go to the native window by position, so it has to be on screen and laid
        // out first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QTest::keyClicks(dialogo.edSenha, digitada);
        // A click where the user clicks: at the button's place in the window.
        const QPoint ok = dialogo.bOk->mapTo(&dialogo, dialogo.bOk->rect().center());
        bool ampulheta = false;
        // The timer cannot fire until events are processed, which happens once the click below is
        // under way. Finding the hourglass shows that the event loop was still running during the
        // check. With the dialog as context, the call is dropped if the dialog is gone.
        QTimer::singleShot(0, &dialogo, [&] {
            // Null when no override cursor is set, hence the test of the pointer before its shape.
            const QCursor *cursor = QGuiApplication::overrideCursor();
            ampulheta = cursor && cursor->shape() == Qt::WaitCursor;
            QTest::mouseClick(dialogo.windowHandle(), Qt::LeftButton, {}, ok);
        });
        // Starts the check and returns after it has finished, which is why the cursor and the
        // result can be examined straight away.
        QTest::mouseClick(dialogo.windowHandle(), Qt::LeftButton, {}, ok);
        QVERIFY(ampulheta);
        // The hourglass has to be removed whether the password was right or wrong; a leftover
        // override cursor would stay over the whole application.
        QVERIFY(!QGuiApplication::overrideCursor());
        // If the second click had started another check, the row with the wrong password would
        // show its message twice.
        QCOMPARE(m_mensagens, erro.isEmpty() ? QStringList() : QStringList{ erro });
        QCOMPARE(dialogo.result() == QDialog::Accepted, erro.isEmpty());
    }
};

// Creates the application object that widgets need and runs the tests. The class with Q_OBJECT is
// defined in a .cpp, so the .moc included below has to come after it.
QTEST_MAIN(tst_Configuracoes)
#include "tst_configuracoes.moc"
