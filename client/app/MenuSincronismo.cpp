#include "client/app/MenuSincronismo.h"

#include "client/shell/Menu.h"
#include "client/sync/MensagemErro.h"
#include "client/sync/SincronizacaoDadosLogin.h"

#include <QApplication>
#include <QLineEdit>

namespace MenuSincronismo {

namespace {

// The synchronisation window while it is shown, else the main form.
QWidget *dono(TFMenu &menu)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : &menu;
}

} // namespace

TServicosSincronizacao Servicos(TFMenu &menu)
{
    TServicosSincronizacao servicos;
    servicos.Conexao = menu.BancoLocal().parametrosConexao();
    servicos.DesconectarPrincipal = [&menu] { menu.DesconectarBancoDados(); };
    // Runs as the window goes, also from its destructor: a failure is shown,
    // and the log-off that follows connects again.
    servicos.ReconectarPrincipal = [&menu] {
        try {
            menu.ReconectarBancoDados();
        } catch (const Exception &erro) {
            menu.ShowError(erro);
        }
    };
    servicos.Versao = menu.versaoSistema();
    servicos.Mensagem = [&menu](const QString &texto, QNMessageDlg::TMsgDlgType tipo) { menu.Mensagem(texto, tipo); };
    servicos.RecriarLog = &TFMenu::recriarLog;
    servicos.BuscarVersao = [&menu] { menu.VersaoAtualizacao().BuscarVersao(); };
    servicos.MostrarErro = [&menu](const QString &texto, const QString &detalhe) {
        TFMensagemErro dialogo(texto, detalhe, dono(menu));
        menu.ExecutarDialogo(dialogo);
    };
    servicos.Login = [&menu](const QString &usuario) {
        return PedirLoginSincronizacao(menu.context(), dono(menu), usuario,
                                       [&menu](QDialog &dialogo) { return menu.ExecutarDialogo(dialogo); });
    };
    servicos.SenhaLogin = [&menu] { return menu.SenhaLogin(); };
    return servicos;
}

void Registrar(TFMenu &menu)
{
    menu.RegistrarTela(QStringLiteral("actSincronismo"),
                       [&menu](const TScreenContext &context, QWidget *parent) -> QWidget * {
                           auto janela = std::make_unique<TFSincronizacaoDados>(context, Servicos(menu), parent);
                           // Without an equipment number it has said so and goes unseen.
                           return janela->Valido() ? janela.release() : nullptr;
                       });
}

} // namespace MenuSincronismo
