#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// Rules of the older after-sales forms (TFAssistencia, TFAssistenciaLan,
// TFAssistenciaComponente) without their widgets: the queries over the older
// tables, the item's display text and the checks before a save.
namespace AssistenciaRegras {

// --- Queries of the request form

// The branch's requests of a period: :PCODEMP, :PCODFIL, :PCODREG, :PPERIODO1, :PPERIODO2.
QString SqlAssistencias();
// The request's items with the parent's and the component's names and
// colours: :PID_ASSISTENCIA.
QString SqlAssistenciasProdutos();
// The customer with its place: :PCODEMP, :PCODCLI.
QString SqlClientes();
// The customer's contacts: :PCODEMP, :PCODCLI.
QString SqlClientesCont();

// --- Queries of the picture dialog

// The product of a reference: :PCODEMP, :PCODREF.
QString SqlProdutos();
// The colours the product is made in: :PCODEMP, :PCODREF.
QString SqlDerivacoesPai();
// The pictures of the product in a colour: :PCODEMP, :PCODREF, :PCD_DERIVACAO.
QString SqlMapeamento();
// The figures of a picture: :PID_IMAGEM_MAPEAMENTO.
QString SqlFiguras();
// The points of a figure: :PID_FIGURA.
QString SqlFigurasCoordenadas();
// The component mapped to a figure of the product and colour:
// :PCODEMP, :PCODPRO, :PCD_DERIVACAO, :PID_FIGURA.
QString SqlMapeamentoFigura();

// --- Display

// "Produto pai" of an item: the parent's reference ("######0"), a blank, its
// description padded to 50 characters, then its colour's SIGLA.
QString ProdutoPai(const QVariant &codRefPai, const QString &descricaoPai, const QString &siglaPai);

// The reasons offered for a component.
QStringList Motivos();

// The first and the last day of the date's month.
std::pair<QDate, QDate> PeriodoDoMes(QDate data);

// --- Checks; an empty text lets the step go on

// The component dialog's OK: a reason, then a quantity above 0.
QString VerificaComponente(const QString &motivo, double quantidade);

// What the request being saved holds.
struct TSolicitacao
{
    QVariant codCli;
    bool clienteCadastrado = false; // CODCLI is a customer of the company
    QVariant dtAssistencia;
};
// The request's Save: a customer of the company and a date.
QString VerificaSolicitacao(const TSolicitacao &solicitacao);

} // namespace AssistenciaRegras
