#include "client/shell/BancoDados.h"
#include "client/shell/Config.h"
#include "client/shell/Configuracoes.h"
#include "client/shell/EntradaRegras.h"
#include "client/shell/LogonCrypt.h"
#include "client/shell/SenhaAcesso.h"
#include "platform/core/IniFile.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/controls/edits/QNFileEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/visual/QNCombos.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace EntradaRegras;

Q_DECLARE_METATYPE(EntradaRegras::TResultadoEntrada)

class tst_Configuracoes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
    QStringList m_mensagens;
    int m_resposta = QNMessageDlg::mrYes;
    std::unique_ptr<QNMessageDlg::ScopedHandler> m_respostas;

    QString ini() const { return m_pasta->filePath(u"Tavimor-ZorirOdedoza.ini"_qs); }
    QString ler(const QString &secao, const QString &chave) const
    {
        return TIniFile(ini()).ReadString(secao, chave, u"<nada>"_qs);
    }

private slots:
    void initTestCase()
    {
        m_respostas = std::make_unique<QNMessageDlg::ScopedHandler>([this](const QNMessageDlg::MessageRequest &r) {
            m_mensagens << r.text;
            return r.buttons.testFlag(QNMessageDlg::mbYes) ? m_resposta : int(QNMessageDlg::mrOk);
        });
        ApplicationErrors::setHandler([this](const Exception &erro) { m_mensagens << erro.message(); });
    }

    void init()
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_pasta->path()));
        qunsetenv("TAVIMOR_DB_DEFAULT_PASSWORD");
        qunsetenv("TAVIMOR_ACCESS_CODE");
        m_mensagens.clear();
        m_resposta = QNMessageDlg::mrYes;
    }

    void systemSettingsUntouchedWriteTheShownDefaults()
    {
        int recriacoes = 0;
        TIniFile(ini()).WriteInteger(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs, 3);
        TFConfig config({ [&] { ++recriacoes; }, [] {}, {}, {} });
        QCOMPARE(config.windowTitle(), u"Configurações do Sistema"_qs);
        QCOMPARE(config.edEnderecoIP->text(), u"0.0.0.0"_qs);
        QCOMPARE(config.edPorta->text(), u"2266"_qs);
        QCOMPARE(config.edCorMenu->GetColorName(config.edCorMenu->currentIndex()), u"clBlue"_qs);
        QCOMPARE(config.IdEquipamentoAnterior(), 3);
        config.btnOk->click();
        QCOMPARE(config.result(), int(QDialog::Accepted));
        QCOMPARE(recriacoes, 0);
        QCOMPARE(m_mensagens, QStringList());
        QCOMPARE(ler(u"CONF. INTERNET"_qs, u"ENDERECO_IP"_qs), u"0.0.0.0"_qs);
        QCOMPARE(ler(u"CONF. INTERNET"_qs, u"PORTA"_qs), u"2266"_qs);
        QCOMPARE(ler(u"COR PROGRAMA"_qs, u"COR"_qs), u"clBlue"_qs);
        QCOMPARE(ler(u"ICONE PROGRAMA"_qs, u"LOCAL"_qs), QString());
        QCOMPARE(ler(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs), u"3"_qs);
    }

    void newEquipmentRecreatesTheDatabase_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("falhaExclusao");
        QTest::addColumn<bool>("gravado");
        QTest::addColumn<bool>("encerrado");
        QTest::addColumn<QString>("ultimaMensagem");
        QTest::newRow("yes") << int(QNMessageDlg::mrYes) << false << true << true
                             << u"Banco de Dados Recriado com Sucesso !"_qs;
        QTest::newRow("no") << int(QNMessageDlg::mrNo) << false << false << false << QString();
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
        TFConfig config({ [&] {
                             ++recriacoes;
                             if (falhaExclusao)
                                 throw Exception(u"arquivo em uso"_qs);
                         },
                          [&] { encerrado = true; },
                          {},
                          {} });
        QVERIFY(config.edIDComp->text().isEmpty()); // 0 shows empty
        config.edIDComp->setValue(5);
        config.btnOk->click();

        QVERIFY(m_mensagens.value(0).startsWith(u"O ID do Equipamento foi alterado"_qs));
        QCOMPARE(recriacoes, resposta == QNMessageDlg::mrYes ? 1 : 0);
        QFETCH(bool, gravado);
        QCOMPARE(ler(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs), gravado ? u"5"_qs : u"<nada>"_qs);
        QCOMPARE(config.result() == QDialog::Accepted, gravado);
        QTEST(encerrado, "encerrado");
        QFETCH(QString, ultimaMensagem);
        if (!ultimaMensagem.isEmpty())
            QCOMPARE(m_mensagens.last(), ultimaMensagem);
        else
            QCOMPARE(m_mensagens.size(), 1);
    }

    void emptyEquipmentIsRefused()
    {
        TFConfig config({ [] {}, [] {}, {}, {} });
        config.btnOk->click();
        QCOMPARE(m_mensagens, QStringList{ u"'' não é um valor inteiro válido"_qs });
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

    void iconThatDoesNotReadIsNamed()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, motivo);
        const QString caminho = m_pasta->filePath(u"icone.png"_qs);
        if (!conteudo.isEmpty()) {
            QFile arquivo(caminho);
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(conteudo);
        }
        TFConfig config({ [] {}, [] {}, {}, {} });
        m_mensagens.clear();
        config.edtIcone->setText(caminho);
        QCOMPARE(m_mensagens, QStringList{ u"Não foi possível carregar o ícone \"%1\": %2"_qs.arg(caminho, motivo) });
    }

    void databaseSettingsRoundTrip()
    {
        TIniFile(ini()).WriteString(u"CONF. INTERNET"_qs, u"PORTA"_qs, u"9000"_qs);
        TFConfiguracoes dialogo;
        QCOMPARE(dialogo.windowTitle(), u"Configurações - Conexão do Banco de Dados"_qs);
        QCOMPARE(dialogo.edServidor->text(), u"localhost"_qs);
        QCOMPARE(dialogo.edConexao->currentText(), u"Local"_qs);
        QVERIFY(!dialogo.edServidor->isEnabled());
        QVERIFY(dialogo.edBaseDados->text().isEmpty());
        QVERIFY(dialogo.edUsuario->text().isEmpty());
        QVERIFY(!dialogo.btnManutencao->isEnabled());

        dialogo.btnConfiguracaoPadraoClick();
        QCOMPARE(dialogo.edUsuario->text(), u"SYSDBA"_qs);
        QCOMPARE(dialogo.edSenha->text(), u"masterkey"_qs);
        QCOMPARE(dialogo.edBaseDados->text(), m_pasta->filePath(u"BANCODADOS/TAVIMOR.GDB"_qs));
        dialogo.btnOk->click();
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));

        // Both written scrambled; both readers get the clear values back.
        QVERIFY(ler(u"BANCODADOS"_qs, u"USUARIO"_qs) != u"SYSDBA"_qs);
        QCOMPARE(LogonDecrypt(ler(u"BANCODADOS"_qs, u"USUARIO"_qs)), u"SYSDBA"_qs);
        QCOMPARE(LogonDecrypt(ler(u"BANCODADOS"_qs, u"SENHA"_qs)), u"masterkey"_qs);
        QCOMPARE(ler(u"BANCODADOS"_qs, u"CONEXAO"_qs), u"Local"_qs);
        QCOMPARE(ler(u"CONF. INTERNET"_qs, u"PORTA"_qs), u"9000"_qs);
        QCOMPARE(LerConfiguracaoBancoDados().Usuario, u"SYSDBA"_qs);
        QCOMPARE(LerConfiguracaoDialogoBancoDados().Senha, u"masterkey"_qs);

        // Remote: the server and protocol are kept and editable.
        TFConfiguracoes remota;
        remota.edConexao->setCurrentIndex(1);
        emit remota.edConexao->activated(1);
        QVERIFY(remota.edServidor->isEnabled());
        remota.edServidor->setText(u"srv"_qs);
        remota.edProtocolo->setCurrentText(u"TCP_IP"_qs);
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
        QTest::newRow("both empty") << QString() << QString() << true << QString() << TResultadoEntrada::SemLogin;
        QTest::newRow("no main user") << u"12 - NORTE"_qs << u"X"_qs << false << QString()
                                      << TResultadoEntrada::SemUsuario;
        QTest::newRow("right") << u"12 - NORTE"_qs << u"ABC"_qs << true << QString() << TResultadoEntrada::Aceita;
        QTest::newRow("password only") << QString() << u"ABC"_qs << true << QString() << TResultadoEntrada::Aceita;
        QTest::newRow("wrong") << u"12 - NORTE"_qs << u"ABD"_qs << true << QString()
                               << TResultadoEntrada::SenhaIncorreta;
        QTest::newRow("case matters") << u"12 - NORTE"_qs << u"abc"_qs << true << QString()
                                      << TResultadoEntrada::SenhaIncorreta;
        QTest::newRow("master code") << u"12 - NORTE"_qs << u"4321"_qs << true << u"4321"_qs
                                     << TResultadoEntrada::Aceita;
        QTest::newRow("empty never passes as the code")
            << u"12 - NORTE"_qs << QString() << true << QString() << TResultadoEntrada::SenhaIncorreta;
    }

    void login()
    {
        QFETCH(QString, regiao);
        QFETCH(QString, senha);
        QFETCH(bool, comUsuario);
        QFETCH(QString, codigo);
        std::optional<TUsuarioPrincipal> usuario;
        if (comUsuario)
            usuario = TUsuarioPrincipal{ 5, u"ABC"_qs, u"N"_qs };
        QTEST(AvaliarEntrada(regiao, senha, usuario, codigo), "resultado");
    }

    void regionText()
    {
        QCOMPARE((TRegiao{ 12, u"NORTE"_qs, 3 }.DsRegiaoId()), u"12 - NORTE"_qs);
        QCOMPARE((TRegiao{ 123456789012, u"X"_qs, 0 }.DsRegiaoId()), u"123456789012 - X"_qs);
    }

    void accessPassword_data()
    {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("erro");
        QTest::newRow("empty") << QString() << QString() << u"Informe a senha para o acesso!"_qs;
        QTest::newRow("wrong") << u"XYZ"_qs << QString() << u"Senha incorreta. Tente novamente!"_qs;
        QTest::newRow("right") << u"ABC"_qs << QString() << QString();
        QTest::newRow("master code") << u"9876"_qs << u"9876"_qs << QString();
    }

    void accessPassword()
    {
        QFETCH(QString, digitada);
        QFETCH(QString, codigo);
        QFETCH(QString, erro);
        TFSenhaAcesso dialogo(u"ABC"_qs, codigo);
        QCOMPARE(dialogo.windowTitle(), u"Informe a senha"_qs);
        QTest::keyClicks(dialogo.edSenha, digitada.toLower());
        QCOMPARE(dialogo.edSenha->text(), digitada); // typed in capitals
        dialogo.bOk->click();
        QCOMPARE(m_mensagens, erro.isEmpty() ? QStringList() : QStringList{ erro });
        QCOMPARE(dialogo.result() == QDialog::Accepted, erro.isEmpty());
    }
};

QTEST_MAIN(tst_Configuracoes)
#include "tst_configuracoes.moc"
