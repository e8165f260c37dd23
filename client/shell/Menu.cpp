#include "client/shell/Menu.h"

#include "platform/data/FbError.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/appframe/QNEnter.h"
#include "qn/appframe/QNLocalizer.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QMdiArea>

using namespace QNMessageDlg;

namespace {

TServicosBancoDados servicosBancoDados()
{
    TServicosBancoDados servicos;
    servicos.Mensagem = [](TTipoMensagem tipo, const QString &texto) {
        MensagemDlg(texto, tipo == TTipoMensagem::Erro ? mtError : mtWarning, mbOK, 0, mbOK);
    };
    // The settings dialog is not part of the program yet: a failed
    // connection ends the start-up as a cancelled dialog does.
    servicos.Configuracoes = []() -> std::optional<TConfiguracaoBancoDados> { return std::nullopt; };
    return servicos;
}

} // namespace

TFMenu::TFMenu(QWidget *parent)
    : QMainWindow(parent)
    , VersaoSistema(QStringLiteral(TAVIMOR_VERSION))
    , m_bancoDados(std::make_unique<TBancoDados>(servicosBancoDados()))
{
    setObjectName(QStringLiteral("FMenu"));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    setWindowTitle(QStringLiteral("TavimorZorirOdedoza"));

    m_enterTab = new TQNEnter(this);
    m_enterTab->setObjectName(QStringLiteral("EnterTab"));
    m_idioma = new TQNLocalizer(this);
    m_idioma->setObjectName(QStringLiteral("Idioma"));
    ApplicationErrors::setHandler(&TFMenu::ShowError);
    try {
        m_idioma->setActive(true);
    } catch (const Exception &error) {
        ShowError(error);
    }
}

TFMenu::~TFMenu() = default;

void TFMenu::ShowError(const Exception &error)
{
    // Database errors are worded by their kind, their whole text kept behind
    // the message box's "Detalhes"; other messages are cleaned here.
    if (dynamic_cast<const FbError *>(&error))
        MensagemDlg(error, mtWarning, mbOK, 0, mbOK);
    else
        MensagemDlg(LimparMensagemErro(error.message()), mtWarning, mbOK, 0, mbOK);
}

void TFMenu::FormShow()
{
    try {
        if (!m_bancoDados->ConectarBancoDados())
            close();
    } catch (const Exception &error) {
        ShowError(error);
    }
}
