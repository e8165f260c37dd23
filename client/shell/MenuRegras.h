#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The main menu's entries and the guards each applies before it opens its
// screen, as data and one function, without windows.
namespace MenuRegras {

// Which open screens refuse an entry.
enum class TExclusao {
    Nenhuma,
    Conjunto, // the exclusive set, with the screen-in-use text
    ConjuntoSincronismo, // the exclusive set, with the synchronisation's text
    ProprioNome, // a screen of the entry's own name
};

// What the entry does with today's route.
enum class TRota {
    Nenhuma,
    Atualiza, // refreshes it for the screen's own add action
    Recusa, // refreshes it and refuses without a route
};

// How the screen opens.
enum class TAbertura {
    FilhoMdi, // a tab of the main window
    Modal, // created, shown modally and released
    RelatorioModal, // reused when a form of its name exists, modal, released
    Interna, // the main form's own work (synchronisation, support, version check)
};

struct TEntradaMenu
{
    QString Aba; // ribbon tab
    QString Grupo; // group of the tab; empty: the tab's own
    QString Acao; // action name (objectName)
    QString Caption;
    QString Formulario; // the screen's component name; empty when none
    bool SenhaAcesso = false;
    TExclusao Exclusao = TExclusao::Nenhuma;
    bool Logado = false;
    TRota Rota = TRota::Nenhuma;
    TAbertura Abertura = TAbertura::FilhoMdi;
};

// The ribbon's entries, tab by tab in ribbon order.
const QList<TEntradaMenu> &Entradas();
// The entry of an action name; nullptr when there is none.
const TEntradaMenu *Entrada(const QString &acao);

// The screens that exclude one another (compared ignoring case).
QStringList ConjuntoExclusao();

QString MensagemEmUso();
QString MensagemEmUsoSincronismo();
QString MensagemNaoLogado();
QString MensagemSemRota(const QDate &hoje);

// What the guards read at the moment of the click.
struct TEstadoMenu
{
    std::function<bool()> SolicitarSenhaAcesso; // false: refused without a message
    std::function<bool(const QString &formulario)> Localiza_Form;
    bool Logado = false;
    std::function<bool()> ValidaRotaRegiao; // refreshes; true when there is a route today
    QDate Hoje;
};

enum class TRecusa {
    Nenhuma,
    Silenciosa, // the access password was not given
    Mensagem, // shown with Mensagem
    NaoLogado, // raised by VerificaLogado
};

struct TResultadoGuardas
{
    TRecusa Recusa = TRecusa::Nenhuma;
    QString Texto;
    bool permitido() const { return Recusa == TRecusa::Nenhuma; }
};

// The guards in their order: access password, screens in use, logged
// region, route. Stops at the first refusal; later guards are not asked.
TResultadoGuardas VerificarGuardas(const TEntradaMenu &entrada, const TEstadoMenu &estado);

} // namespace MenuRegras
