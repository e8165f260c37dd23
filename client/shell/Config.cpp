/*
 * Fills the settings dialog from the main settings file, remembers what the fields showed, and on
 * OK writes back only what differs. The save runs in a fixed order: check the fields, compare the
 * equipment number with the database's, ask, recreate, write, close. A step that refuses or fails
 * ends the save before the later ones, so answering no leaves both database and file as they were.
 * What belongs to the main form, such as recreating the database or ending the program, comes in
 * through m_servicos, whose functions may be empty and are tested before each call.
 */
#include "client/shell/Config.h"

#include "client/shell/ConfiguracaoSistema.h"
#include "platform/Exception.h"
#include "qn/controls/edits/QNFileEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/visual/QNCombos.h"
#include "qn/utils/QNEnvironment.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNNamed.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace QNMessageDlg;

namespace {

// Selected when the file holds no colour text, or one that StringToColor refuses.
constexpr QNFunctions::ColorValue clBlue = 0xFF0000;

// Why an image could not be read, in Portuguese (Qt's text is English).
QString motivoImagem(const QImageReader &leitor)
{
    // Means something only after a failed read() on this same reader, which is where Qt keeps the
    // error.
    switch (leitor.error()) {
    case QImageReader::FileNotFoundError:
        return QStringLiteral("arquivo não encontrado");
    case QImageReader::DeviceError:
        return QStringLiteral("erro de leitura");
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("formato de imagem não suportado");
    case QImageReader::InvalidDataError:
        return QStringLiteral("os dados da imagem são inválidos");
    default:
        return QStringLiteral("a imagem não pôde ser lida");
    }
}

// "Nº Equipamento" shows nothing for no number, where the display format
// would paint 0.
class TNumeroEquipamento : public TQNNumber
{
public:
    using TQNNumber::TQNNumber;
    QString GetDisplayText() const override { return text().isEmpty() ? QString() : TQNNumber::GetDisplayText(); }
};

} // namespace

// The widgets get the dialog as parent, so Qt deletes them with it. The body first builds the
// layout, then fills the fields and their remembered values, and connects the signals last.
TFConfig::TFConfig(TServicosConfig servicos, QWidget *parent)
    : QDialog(parent)
    , edEnderecoIP(named(new QLineEdit(this), "edEnderecoIP"))
    , edPorta(named(new QLineEdit(this), "edPorta"))
    , edIDComp(named(new TNumeroEquipamento(this), "edIDComp"))
    , edtIcone(named(new TQNFilenameEdit(this), "edtIcone"))
    , edCorMenu(named(new TQNColorComboBox(this), "edCorMenu"))
    , IconeProg(named(new QLabel(this), "IconeProg"))
    , btnOk(named(new QPushButton(QStringLiteral("OK"), this), "btnOk"))
    , btnCancela(named(new QPushButton(QStringLiteral("Cancela"), this), "btnCancela"))
    , m_servicos(std::move(servicos))
{
    setObjectName(QStringLiteral("FConfig"));
    setWindowTitle(QStringLiteral("Configurações do Sistema"));

    edIDComp->setDecimalPlaces(0);
    edIDComp->setDisplayFormat(QStringLiteral("####0"));
    edtIcone->setFilter(QStringLiteral("Icones|*.ico"));
    // Joined without a separator, so ProgramFolder() has to end with one.
    edtIcone->setInitialDir(QNEnvironment::ProgramFolder() + QStringLiteral("Icones"));
    IconeProg->setFixedSize(32, 32);

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Endereço IP Servidor Atualização"), edEnderecoIP);
    campos->addRow(QStringLiteral("Porta"), edPorta);
    campos->addRow(QStringLiteral("Nº Equipamento"), edIDComp);
    auto *icone = new QHBoxLayout;
    icone->addWidget(edtIcone, 1);
    icone->addWidget(IconeProg);
    campos->addRow(QStringLiteral("Ícone do Programa"), icone);
    campos->addRow(QStringLiteral("Cor Identificação"), edCorMenu);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancela);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    btnOk->setDefault(true);
    setMinimumWidth(460);

    // Empty fields show what the synchronisation uses in their place.
    m_enderecoLido = ConfiguracaoSistema::LerEnderecoIP(QString());
    // Read with an empty default, so a missing key leaves the field empty and the default appears
    // only as placeholder text, never as a value the user seems to have entered.
    edEnderecoIP->setText(m_enderecoLido);
    edEnderecoIP->setPlaceholderText(ConfiguracaoSistema::EnderecoServidorPadrao());
    m_portaLida = ConfiguracaoSistema::LerPorta(QString());
    edPorta->setText(m_portaLida);
    edPorta->setPlaceholderText(QString::fromLatin1(ConfiguracaoSistema::PortaPadraoSincronismo));
    // The colours by their Portuguese names.
    edCorMenu->setStyle(edCorMenu->style() | TQNColorComboBox::cbPrettyNames);
    const QString cor = ConfiguracaoSistema::LerCorPrograma();
    try {
        edCorMenu->setSelected(cor.isEmpty() ? clBlue : QNFunctions::StringToColor(cor));
    } catch (const Exception &) {
        edCorMenu->setSelected(clBlue); // a colour text edited by hand
    }
    // Taken from the combo box after the fallback, not from the file. When a bad colour text was
    // replaced by blue, the remembered value is blue too, so OK leaves that text in the file
    // unless the user picks another colour.
    m_corLida = edCorMenu->selected();
    m_iconeLido = ConfiguracaoSistema::LerIconePrograma();
    edtIcone->setText(m_iconeLido);
    carregarIcone();
    m_idEquipamentoAnterior = ConfiguracaoSistema::LerIdEquipamento();
    // 0 stands for no configured number. The field then stays blank, and OK is refused until a
    // number from 1 up is typed.
    if (m_idEquipamentoAnterior != 0)
        edIDComp->setValue(m_idEquipamentoAnterior);
    else
        edIDComp->setText(QString());

    // Connected after the fields are filled, so the setText above does not load the icon a second
    // time.
    connect(edtIcone, &QLineEdit::textChanged, this, &TFConfig::carregarIcone);
    connect(edtIcone, &QLineEdit::editingFinished, this, &TFConfig::carregarIcone);
    // Qt does not support exceptions leaving a slot through its event loop, so a refused field
    // ends here as a warning and the dialog stays open.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        try {
            btnOkClick();
        } catch (const Exception &erro) {
            m_servicos.Mensagens.Mensagem(erro.message(), mtWarning);
        }
    });
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// The preview from the icon field, or the main form's icon for an empty one.
void TFConfig::carregarIcone()
{
    const QString caminho = edtIcone->text().trimmed();
    if (caminho.isEmpty()) {
        IconeProg->setPixmap(m_servicos.IconePrincipal.pixmap(32, 32));
        return;
    }
    // The reader is kept in a variable because motivoImagem needs its error after the read. A
    // failed read leaves the previous preview in place.
    QImageReader leitor(caminho);
    const QImage imagem = leitor.read();
    if (imagem.isNull()) {
        m_servicos.Mensagens.Mensagem(
            QStringLiteral("Não foi possível carregar o ícone \"%1\": %2").arg(caminho, motivoImagem(leitor)),
            mtWarning);
        return;
    }
    // The larger side becomes 32 and the proportions stay: a 64 by 32 image is shown as 32 by 16.
    IconeProg->setPixmap(QPixmap::fromImage(imagem.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFConfig::btnOkClick()
{
    // Everything is checked before the database is touched: a refused save
    // drops nothing and writes nothing.
    verificarCampos();
    // The points are taken out because toInt refuses them: "1.234" is checked and saved as 1234.
    const int idEquipamento
        = ConfiguracaoSistema::VerificarEquipamento(QStringLiteral("Nº Equipamento"), edIDComp->text().remove(u'.'));
    // Compared with the database's number, not the file's. With 5 in the database and 7 in the
    // file, typing 5 recreates nothing but still writes 5 to the file, while leaving 7 asks for
    // the recreation although the field was not touched.
    const bool recriar = idEquipamento != equipamentoDoBanco();
    if (recriar) {
        if (!m_servicos.Mensagens.Confirm(perguntaRecriacao(), mbNo))
            return;
        try {
            if (m_servicos.RecriarBancoDados)
                m_servicos.RecriarBancoDados();
        } catch (const Exception &erro) {
            // Nothing is written and the dialog stays open.
            m_servicos.Mensagens.Mensagem(QStringLiteral("Erro ao recriar o banco de dados: ") + erro.message(),
                                          mtError);
            return;
        }
    }
    // Written only after the recreation has worked; otherwise the file would name an equipment the
    // old database does not belong to.
    gravar(idEquipamento);
    if (!recriar) {
        accept();
        return;
    }
    // Said before the program ends: the user meets an empty database next.
    m_servicos.Mensagens.Mensagem(QStringLiteral("Banco de Dados Recriado com Sucesso !\n"
                                                 "O programa será encerrado; abra-o novamente para continuar."),
                                  mtInformation);
    accept();
    if (m_servicos.EncerrarPrograma)
        m_servicos.EncerrarPrograma();
}

void TFConfig::verificarCampos() const
{
    using namespace ConfiguracaoSistema;
    // The equipment number is not checked here because btnOkClick needs the converted value and
    // checks it itself. The colour needs no check, as it is picked from a list and not typed.
    VerificarEndereco(QStringLiteral("Endereço IP Servidor Atualização"), edEnderecoIP->text());
    VerificarPorta(QStringLiteral("Porta"), edPorta->text());
    VerificarValor(QStringLiteral("Ícone do Programa"), edtIcone->text());
}

// The number the database belongs to: the one it last synchronised under,
// else the one in the file.
qint64 TFConfig::equipamentoDoBanco() const
{
    if (!m_servicos.EquipamentoDoBanco)
        return m_idEquipamentoAnterior;
    try {
        // An empty result means the database never synchronised, so the number read from the file
        // when the dialog opened stands in.
        return m_servicos.EquipamentoDoBanco().value_or(m_idEquipamentoAnterior);
    } catch (const Exception &) {
        return m_idEquipamentoAnterior; // an unreadable database: the file's rule
    }
}

// The question before the recreation, with the rows that would be lost counted.
QString TFConfig::perguntaRecriacao() const
{
    QString pendentes;
    if (m_servicos.RegistrosAguardandoEnvio) {
        try {
            // The count only words the question. If it raises, the reason takes the count's place
            // and the user can still decide.
            const qint64 quantidade = m_servicos.RegistrosAguardandoEnvio();
            if (quantidade == 0)
                pendentes = QStringLiteral("Nenhum registro aguarda envio ao servidor.");
            else if (quantidade == 1)
                pendentes = QStringLiteral("1 registro aguarda envio ao servidor e será perdido.");
            else
                pendentes = QStringLiteral("%1 registros aguardam envio ao servidor e serão perdidos.").arg(quantidade);
        } catch (const Exception &erro) {
            pendentes = QStringLiteral("Não foi possível contar os registros que aguardam envio ao servidor: ")
                + erro.message();
        }
        // Added only when there is a sentence about pending rows, so that without a counter the
        // question has no empty paragraph.
        pendentes += QStringLiteral("\n\n");
    }
    return QStringLiteral("O ID do Equipamento foi alterado, para continuar é preciso recriar o banco de dados, \n"
                          "todos os dados não sincronizados serão perdidos.\n\n")
        + pendentes + QStringLiteral("Deseja continuar?.");
}

// Only what changed since the dialog opened; an emptied field removes its key.
void TFConfig::gravar(int idEquipamento) const
{
    using namespace ConfiguracaoSistema;
    // The raw texts are compared and the trimmed one is written, so a field left with only blanks
    // counts as changed and removes its key.
    if (edEnderecoIP->text() != m_enderecoLido)
        GravarEnderecoIP(edEnderecoIP->text().trimmed());
    if (edPorta->text() != m_portaLida)
        GravarPorta(edPorta->text().trimmed());
    if (edtIcone->text() != m_iconeLido)
        GravarIconePrograma(edtIcone->text().trimmed());
    if (edCorMenu->selected() != m_corLida)
        GravarCorPrograma(QNFunctions::ColorToString(edCorMenu->selected()));
    // Compared with the file's number here, unlike the test that decides the recreation.
    if (idEquipamento != m_idEquipamentoAnterior)
        GravarIdEquipamento(idEquipamento);
}
