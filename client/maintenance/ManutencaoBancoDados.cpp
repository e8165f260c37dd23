/*
 * Offers the database maintenance operations as a column of buttons. Recreating, compacting,
 * copying and restoring are handed to m_regras, which works with the same services as the dialog;
 * copying and restoring first ask for a file through m_escolher. Table maintenance is run here
 * instead: it connects through m_servicos, takes the attachment from m_sessao, shows the table
 * list and disconnects afterwards. An empty path from m_escolher means the user gave up, and
 * nothing is done.
 */
#include "client/maintenance/ManutencaoBancoDados.h"

#include "client/maintenance/ManutTabelas.h"
#include "client/maintenance/Perguntas.h"
#include "platform/Exception.h"
#include "platform/ui/ApplicationErrors.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString FiltroBackup = u"Backup Firebird (*.GBK)"_s;

QString escolherPorDialogo(QWidget *pai, const QString &titulo, const QString &proposto, bool salvar)
{
    QFileDialog dialogo(pai, titulo, proposto, FiltroBackup);
    // A name typed without an extension gets .GBK.
    dialogo.setDefaultSuffix(u"GBK"_s);
    dialogo.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening accepts only an existing one.
    dialogo.setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialogo.selectFile(proposto);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst();
}

} // namespace

// Fills in only the services left empty, so a caller can replace some and keep the defaults for
// the rest. Connecting and disconnecting get no default here, which is why ManutencaoTabelas tests
// for the first.
TServicosManutencao TFManutencaoBancoDados::ServicosPadrao(TServicosManutencao servicos)
{
    if (!servicos.Mensagem)
        servicos.Mensagem = Perguntas::Mensagem;
    if (!servicos.Confirmar)
        servicos.Confirmar = Perguntas::ConfirmarNao;
    if (!servicos.ProcessarEventos)
        servicos.ProcessarEventos = [] { QCoreApplication::processEvents(); };
    if (!servicos.Ampulheta)
        servicos.Ampulheta = [](bool ligada) {
            // Override cursors form a stack. Switching off empties it completely, so two calls
            // with true need only one with false, but an override set elsewhere is removed as
            // well.
            if (ligada)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                while (QApplication::overrideCursor())
                    QApplication::restoreOverrideCursor();
        };
    return servicos;
}

TFManutencaoBancoDados::TFManutencaoBancoDados(const QString &caminhoBanco, TServicosManutencao servicos,
                                               std::function<FbAttachment &()> sessao, QWidget *parent)
    : QDialog(parent)
    , btnRecriar(new QPushButton(u"Recriar Banco Dados"_s, this))
    , btnCompactar(new QPushButton(u"Compactar Banco de Dados"_s, this))
    , btnCopiar(new QPushButton(u"Copiar Banco de Dados"_s, this))
    , btnTabelas(new QPushButton(u"Manutenção das Tabelas"_s, this))
    , btnRestaurar(new QPushButton(u"Restaurar Banco de Dados"_s, this))
    , btnSair(new QPushButton(u"Sair"_s, this))
    , m_servicos(ServicosPadrao(std::move(servicos)))
    , m_regras(caminhoBanco, m_servicos)
    , m_sessao(std::move(sessao))
    , m_escolher([this](const QString &titulo, const QString &proposto, bool salvar) {
        return escolherPorDialogo(this, titulo, proposto, salvar);
    })
{
    setObjectName(u"FManutencaoBancoDados"_s);
    setWindowTitle(u"Manutenção do Banco de Dados"_s);
    // Wide enough for its title beside the title bar's icon and boxes.
    QFont titulo = font();
    titulo.setBold(true);
    setMinimumWidth(QFontMetrics(titulo).horizontalAdvance(windowTitle()) + 160);
    auto *layout = new QVBoxLayout(this);
    // The order of the list is the order of the buttons from top to bottom.
    const QList<std::pair<QPushButton *, QString>> botoes = {
        { btnRecriar, u"btnRecriar"_s }, { btnCompactar, u"btnCompactar"_s }, { btnCopiar, u"btnCopiar"_s },
        { btnTabelas, u"btnTabelas"_s }, { btnRestaurar, u"btnRestaurar"_s }, { btnSair, u"btnSair"_s },
    };
    for (const auto &[botao, nome] : botoes) {
        botao->setObjectName(nome);
        botao->setMinimumHeight(34);
        // Buttons in a QDialog are auto-default, so the one with the focus would answer Enter in
        // place of btnSair.
        botao->setAutoDefault(false);
        layout->addWidget(botao);
    }
    // Enter leaves; it never runs an operation, least of all the recreation.
    btnSair->setDefault(true);
    connect(btnRecriar, &QPushButton::clicked, this, &TFManutencaoBancoDados::RecriarBancoDados);
    connect(btnCompactar, &QPushButton::clicked, this, &TFManutencaoBancoDados::CompactarBancoDados);
    connect(btnCopiar, &QPushButton::clicked, this, &TFManutencaoBancoDados::CopiarBancoDados);
    connect(btnTabelas, &QPushButton::clicked, this, &TFManutencaoBancoDados::ManutencaoTabelas);
    connect(btnRestaurar, &QPushButton::clicked, this, &TFManutencaoBancoDados::RestaurarBancoDados);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
}

void TFManutencaoBancoDados::RecriarBancoDados()
{
    m_regras.Recriar();
}

void TFManutencaoBancoDados::CompactarBancoDados()
{
    m_regras.Compactar();
}

void TFManutencaoBancoDados::CopiarBancoDados()
{
    // The last argument selects a save dialog, so a new file name can be given; restoring passes
    // false to pick an existing file.
    const QString escolhido = m_escolher(u"Informe o nome do Arquivo"_s, m_regras.ArquivoProposto(), true);
    if (escolhido.isEmpty())
        return;
    try {
        m_regras.CopiarBanco(escolhido);
    } catch (const Exception &erro) {
        ApplicationErrors::show(erro);
    }
}

void TFManutencaoBancoDados::RestaurarBancoDados()
{
    const QString escolhido = m_escolher(u"Selecione o Arquivo para Restaurar"_s, m_regras.ArquivoProposto(), false);
    if (escolhido.isEmpty())
        return;
    // A failure is shown in a message and the dialog stays open for another try.
    try {
        m_regras.RestaurarBanco(escolhido);
    } catch (const Exception &erro) {
        ApplicationErrors::show(erro);
    }
}

void TFManutencaoBancoDados::ManutencaoTabelas()
{
    try {
        // Without a connect service, or when connecting fails, no table list is opened. m_sessao
        // is called only after this, once there is a connection to hand out.
        if (!m_servicos.ConectarBancoDados || !m_servicos.ConectarBancoDados())
            return;
        {
            // The inner block destroys the dialog before disconnecting, because it keeps a
            // reference to the attachment.
            TFManutTabelas tabelas(m_sessao(), this);
            tabelas.exec();
        }
        m_servicos.DesconectarBancoDados();
    } catch (const Exception &erro) {
        ApplicationErrors::show(erro);
    }
}
