/*
 * Registers the message screen, the database maintenance and the restore, and works out from the
 * menu's data which user and company they act for. The two database dialogs receive their messages
 * and questions as callbacks that lead back to the menu, while the message screen gets the logged
 * user as a plain value. Each factory reads the menu's state when the screen is opened, not at
 * registration.
 */
#include "client/app/RegistroMensagens.h"

#include "client/maintenance/ManutencaoBancoDados.h"
#include "client/maintenance/RestaurarCopia.h"
#include "client/messages/Mensagem.h"
#include "client/shell/BancoLocal.h"
#include "client/shell/Menu.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNEnvironment.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace RegistroMensagens {

// Copies the logged user out of the dataset's current row. With the dataset closed or empty the
// result is a default-built user, so callers must cope with one that carries no login.
TUsuarioMensagem UsuarioLogado(const TFMenu &menu)
{
    TUsuarioMensagem usuario;
    QueryDataSet &logado = menu.dados().TUsuarioLogado();
    if (!logado.isActive() || logado.isEmpty())
        return usuario;
    usuario.ID_USUARIO = logado.fieldByName(u"ID_USUARIO").asLargeInt();
    usuario.LOGIN = logado.fieldByName(u"LOGIN").asString();
    usuario.NOME = logado.fieldByName(u"NOME").asString();
    return usuario;
}

// Takes CODEMP from the current row of the branches; with that dataset closed or empty it falls
// back to the menu's logged company. If the row holds 3, the result is 3 whatever company the menu
// reports.
QVariant EmpresaRestauracao(const TFMenu &menu)
{
    QueryDataSet &filiais = menu.dados().TTBFiliais();
    if (filiais.isActive() && !filiais.isEmpty())
        return filiais.fieldByName(u"CODEMP").value();
    return menu.GetIdEmpresaLogado();
}

namespace {

// The maintenance dialogs' questions: No is the default button.
bool Confirmar(TFMenu &menu, const QString &pergunta)
{
    return menu.context().Confirm(pergunta, QNMessageDlg::mbNo);
}

} // namespace

void Registrar(TFMenu &menu)
{
    // An MDI child of the main form (the menu adds it to its tabs).
    menu.RegistrarTela(u"actMensagens"_s, [&menu](const TScreenContext &context, QWidget *parent) -> QWidget * {
        return new TFMensagem(context, UsuarioLogado(menu), parent);
    });

    // Runs with the main connection closed; the menu's log-off connects again.
    menu.RegistrarTela(u"btnManutencaoBancoDados"_s, [&menu](const TScreenContext &, QWidget *parent) -> QWidget * {
        // A reference to the menu's own object, so the closures that capture it stay valid after
        // this factory returns.
        TBancoLocal &banco = menu.BancoLocal();
        TServicosManutencao servicos;
        servicos.ExcluirBancoDados = [&banco] { return banco.ExcluirBancoDados(); };
        servicos.ConectarBancoDados = [&banco] { return banco.ConectarBancoDados(); };
        servicos.DesconectarBancoDados = [&banco] { return banco.DesconectarBancoDados(); };
        servicos.Mensagem
            = [&menu](const QString &texto, QNMessageDlg::TMsgDlgType tipo) { menu.Mensagem(texto, tipo); };
        servicos.Confirmar = [&menu](const QString &pergunta) { return Confirmar(menu, pergunta); };
        QString caminho = banco.SessaoInterbase().params().database;
        if (caminho.isEmpty()) // never connected: the file the settings name
            caminho = LerConfiguracaoBancoDados().BancoDados;
        // The attachment goes in as a function, so it is fetched when the dialog needs it, whereas
        // the path is fixed here.
        return new TFManutencaoBancoDados(
            caminho, std::move(servicos), [&banco]() -> FbAttachment & { return banco.SessaoInterbase(); }, parent);
    });

    // Writes through a transaction of its own on the main connection.
    menu.RegistrarTela(u"btnRestaurarBancoDados"_s, [&menu](const TScreenContext &, QWidget *parent) -> QWidget * {
        auto *restauracao = new TFRestaurarCopia(menu.BancoLocal().SessaoInterbase(),
                                                 QDir(QNEnvironment::ProgramFolder() + u"BANCODADOS"_s),
                                                 EmpresaRestauracao(menu), parent);
        TServicosRestauracao servicos;
        servicos.Mensagem = [&menu](const QString &texto) { menu.Mensagem(texto); };
        servicos.Confirmar = [&menu](const QString &pergunta) { return Confirmar(menu, pergunta); };
        // The services are set after construction, so this must come before the dialog is returned
        // to the menu.
        restauracao->setServicos(std::move(servicos));
        return restauracao;
    });
}

} // namespace RegistroMensagens
