#pragma once

#include <QDate>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <optional>

class DataSet;
class FbTransaction;
class Field;

// The rules of the after-sales request editor (TFAtendimentoAssistencia) and
// its dialogs without widgets: the queries of its lists, the item's
// savepoint, the checks of the collect, date, quantity and address dialogs,
// the split of a request of two reasons, the removal of an item and the
// shapes of the exploded-view picture. Nothing here commits.
namespace AtendimentoAssistenciaRegras {

// --- Queries of the editor and its dialogs

QString SqlItens(); // :PID_ASSISTENCIA, :PID_EMPRESA
QString SqlDatas(); // :PID_ASSIS_PRODUC
QString SqlProdutosRetirar();
QString SqlProdutosTrocar();
QString SqlClienteRegiao(); // :PID_PESSOA
QString SqlConsultaAssistencia(); // :PID_ASSISTENCIA
QString SqlMapeamento(); // :PCD_PRODUTO, :PCD_EMPRESA, :PCD_DERIVACAO
QString SqlFiguras(); // :PID_MAPEAMENTO
QString SqlCoordenadas(); // :PID_FIGURA
QString SqlNomesComDerivacao(); // :PID_EMPRESA, :CD_PRODUTO, :CD_DERIVACAO

// The request's header wherever it opens (the editor, its view from the
// call, the read-only view): "Data assistência" as its date and time,
// midnight included ("17/11/2026 00:00:00"), on every open of the dataset;
// lists show the column by its type.
void MostrarDataEHora(DataSet &assistencia);

// --- The item's savepoint

// The name of the savepoint the request's module holds: set at the start of
// every item add or edit, and of every pass of the replace loop (setting it
// again replaces it); undone to when the item being added or edited is given
// up.
extern const QString PontoItem;

// --- Checks; an empty text lets the step go on

// A quantity field's value as a number (null stays null): NUMERIC values
// reach QVariant as exact decimals that toDouble() does not read.
QVariant Quantidade(const Field &campo);
// A quantity's range: above zero (0 is none), up to what NUMERIC(10,2)
// holds; the one text that refuses a value outside it, also where it is typed.
inline constexpr double QuantidadeMaxima = 99999999.99;
extern const QString QuantidadeInvalida;
// A quantity of 0 or none: "Informe a quantidade."; outside the range,
// QuantidadeInvalida.
QString VerificaQuantidade(const QVariant &quantidade);
// The collect dialog's OK: the quantity, then the sum of the item's dates.
QString VerificaQuantidadeDatas(const QVariant &quantidade, double somaDatas);
// The date dialog's OK before the duplicate test: a date before today and a quantity.
QString VerificaDataFabricacao(const QVariant &data, QDate hoje, const QVariant &quantidade);
// The item has a date row of that day.
bool DataCadastrada(FbTransaction &transacao, qint64 idAssistenciaProduto, QDate data);
// The sum of QUANTIDADE over the item's date rows.
double SomaDatas(FbTransaction &transacao, qint64 idAssistenciaProduto);
// Another item of the request has the component (duplicate check).
bool PossuiComponente(FbTransaction &transacao, qint64 idAssistencia, qint64 cdEmpresa, const QString &cdComponente);
// The texts of the duplicate check: the collect dialog's, the quantity dialog's.
QString MensagemComponenteRetirada();
QString MensagemComponenteTroca();

// The request's items carry more than one reason.
bool PrecisaDividir(FbTransaction &transacao, qint64 idAssistencia);

// The request a split creates: a copy of the edited one's customer, call and date.
struct TNovaAssistencia
{
    qint64 idAssistencia = 0; // the new key
    qint64 idPessoa = 0;
    qint64 idAtendimento = 0;
    QVariant dtAssistencia;
    qint64 idRegiao = 0;
};
// Moves the request's "TROCAR" items to a new request, written pending
// upload without delivery address. All or nothing: a failure undoes the
// split and is raised naming it. Answers the number of items moved.
int DividirAssistencia(FbTransaction &transacao, qint64 idAssistencia, const TNovaAssistencia &nova);

// Removes an item with its manufacture dates (the dates first).
void ExcluirItem(FbTransaction &transacao, qint64 idAssistenciaProduto);

// Save's check of the delivery address: a request with one (not 0 or empty)
// needs a phone on the current address of its list.
bool FaltaTelefone(const QVariant &idEnderecoEntrega, bool temEnderecos, bool enderecoTemTelefone);
QString MensagemFaltaTelefone();

// The delivery-address dialog's OK, in order; the refusal and the column
// whose control takes the focus (empty for the type group).
struct TRecusaEndereco
{
    QString mensagem;
    QString campo;
};
std::optional<TRecusaEndereco> VerificaEnderecoEntrega(const QVariantMap &endereco, const QString &TP_CLIENTE);
// "Insc. Estadual" and "Insc. Suframa" take letters, digits and backspace only.
bool TeclaInscricao(QChar tecla);

// --- The exploded-view picture

enum class TFormaFigura { Nenhuma, Retangulo, Elipse, RetanguloArredondado, Poligono };
// The shape of a TP_FIGURA word ("RETANGULO", "ELIPSE", "RETANGULO ARREDONDADO", "POLIGONO").
TFormaFigura FormaDaFigura(const QString &tipo);
// The points a shape takes from the figure's coordinates (in ID_COORDENADA
// order, rounded): every one for a polygon, the first two for the others;
// raises "Não foi localizado as 2 duas coordenadas necessárias para a
// Figura." when a two-point shape has fewer.
QList<QPoint> PontosDaFigura(TFormaFigura forma, const QList<QPointF> &coordenadas);

// The largest picture decoded, in bytes (four a pixel).
constexpr qint64 LimiteImagem = 256LL * 1024 * 1024;
// A picture of that size may be decoded.
bool ImagemCabe(int largura, int altura);

} // namespace AtendimentoAssistenciaRegras
