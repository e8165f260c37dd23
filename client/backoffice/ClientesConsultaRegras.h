#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The customer search's rules without its widgets: the statement of each
// kind of search and filter, the calculated columns and the colours of the
// commercial situation.
namespace ClientesConsultaRegras {

// The kinds of search, in the order of the option list (ListaOpcoes).
enum class TOpcao {
    RazaoSocial,
    Fantasia,
    ClientesNovos,
    Cliente,
    Cidade,
    Cnpj,
    ContidoRazaoSocial,
    ContidoFantasia,
    RotaAtual,
};

// The filter choices, in the order of cbFiltroClientes.
enum class TFiltro {
    Todos,
    ClientesRotaAtual,
    EmReativacao,
    SemAtendimento,
    ComAtendimento,
};

QStringList Opcoes();
QStringList Filtros();

// The customers of the region :PID_REGIAO with their principal address,
// city and route position as the derived table RES, and their count of
// service calls counted for the rows kept (ConsultaClienteSQL); each search
// adds its condition on RES. The route's search ("Rota atual") reads the
// same rows from the route's rows, in the route's order through its index;
// the searches by a name's or CNPJ's beginning find them through the
// column's index and test the region on the rows found.
QString ConsultaClienteSQL();

// What the user asked: the kind, the text typed, the code range ("Cliente").
struct TPesquisa
{
    TOpcao opcao = TOpcao::RotaAtual;
    QString texto{};
    qint64 de = 0;
    qint64 ate = 0;
};

// A statement to run: its text, the values of its parameters besides
// PID_REGIAO, and the column the grid focuses.
struct TComando
{
    QString sql;
    QVariantMap parametros;
    QString campoFoco;
};

// The statement of a search under a filter; none when the search has nothing
// to look for (an empty text, a code of 0). Typed text only ever travels as a
// parameter value.
std::optional<TComando> Comando(const TPesquisa &pesquisa, TFiltro filtro);

// The calculated columns: BO_ROTA from NR_ROTEIRO (empty counts as 0),
// BO_ATENDIMENTO from QT_ATENDIMENTO.
QString BoRota(const QVariant &nrRoteiro);
QString BoAtendimento(const QVariant &qtAtendimento);

// SITUACAO_COMERCIAL as the grid shows it ("EM_REATIVACAO": "EM REATIVAÇÃO").
QString DescricaoSituacao(const QString &situacao);

// A colour of a cell: an RGB triple, the system's colour for grey text, or the
// grid's own.
struct TCor
{
    enum TTipo { DaGrade, Rgb, TextoCinza };
    TTipo tipo = DaGrade;
    int r = 0, g = 0, b = 0;

    friend bool operator==(const TCor &, const TCor &) = default;
};

// The situation cell's background and text (always bold).
struct TCoresSituacao
{
    TCor fundo;
    TCor texto;
};
TCoresSituacao CoresSituacao(const QString &situacao);

} // namespace ClientesConsultaRegras
