#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

// "Cliente com dívida": the overdue instalments and the open returned cheques
// of the customer of an older order. The caller writes the two sums into the
// labels (in MoneyFormat) and sets CodCli, dup and cheq; "Sair"
// closes with OK, "Detalhes..." opens the older customer history on the
// customer and closes.
//
//     TFClientesDivida divida(context(), this);
//     divida.edtDuplicatas->setText(FormatFloat(MoneyFormat, duplicatas));
//     ...
//     divida.setCodCli(codCli);
//     divida.setDup(duplicatas);
//     divida.setCheq(cheques);
//     divida.exec();
class TFClientesDivida : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int CodCli READ codCli WRITE setCodCli)
    Q_PROPERTY(double dup READ dup WRITE setDup)
    Q_PROPERTY(double cheq READ cheq WRITE setCheq)

public:
    // The page of the customer history that "Detalhes..." shows.
    enum class TPaginaHistorico { Cadastro, Duplicatas, Cheques };
    Q_ENUM(TPaginaHistorico)
    // Opens the older customer history, captioned tituloHistorico, on the
    // customer (its lookup run) and on the page.
    using AbrirHistorico = std::function<void(int codCli, TPaginaHistorico pagina)>;
    static constexpr QStringView tituloHistorico
        = u"Histórico de Clientes (Clique no botão Sair para voltar ao pedido)";

    explicit TFClientesDivida(const TScreenContext &context, QWidget *parent = nullptr);

    int codCli() const { return m_codCli; }
    void setCodCli(int codCli) { m_codCli = codCli; }
    double dup() const { return m_dup; }
    void setDup(double dup) { m_dup = dup; }
    double cheq() const { return m_cheq; }
    void setCheq(double cheq) { m_cheq = cheq; }

    // How "Detalhes..." opens the history; the button is disabled without it.
    void setAbrirHistorico(AbrirHistorico abrir);

    // The instalments when there are overdue ones, else the cheques when
    // there are returned ones, else the register.
    static TPaginaHistorico paginaDetalhes(double dup, double cheq);

    QLabel *const edtDuplicatas;
    QLabel *const edtCheques;
    QPushButton *const btnDetalhes;
    QPushButton *const btnSair;

private:
    void btnDetalhesClick();

    TScreenContext m_context;
    AbrirHistorico m_abrirHistorico;
    int m_codCli = 0;
    double m_dup = 0;
    double m_cheq = 0;
};
