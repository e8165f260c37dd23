#pragma once

#include "client/shell/EntradaRegras.h"
#include "qn/appframe/ScreenContext.h"
#include "qn/controls/edits/QNEdit.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class DataSource;
class MemTable;
class TQNLookupEdit;
class QLabel;
class QPushButton;
class TMenuDados;

// Runs a password's check (a slow hash) off the window's thread, under the
// hourglass: the windows keep painting, and what the user clicks or types
// meanwhile runs nothing.
void ConferirSenhaSemCongelar(const std::function<void()> &conferir);

// The login: a sales region and the local main user's password. OK with an
// accepted password logs the region and its company in on the main form's
// data module and remembers the region (and, ticked, the password) for the
// next start.
class TFEntrada : public QDialog
{
    Q_OBJECT

public:
    TFEntrada(TMenuDados &dados, const TScreenContext &context, QWidget *parent = nullptr);

    // The region field: the DS_REGIAO_ID text picked, empty when none.
    QString textoRegiao() const;
    // Picks the region of that text (nothing when none has it).
    void selecionarRegiao(const QString &texto);
    // The region list's current row; null with an empty list.
    const EntradaRegras::TRegiao *regiaoAtual() const;

    void btnOkClick();

    // The region list (ID_REGIAO, DS_REGIAO, ID_EMPRESA, DS_REGIAO_ID) the
    // region field picks from.
    MemTable *const TRegioes;
    DataSource *const dsRegioes;
    QLabel *const LVersao;
    TQNLookupEdit *const edRegiao;
    TQNEdit *const edSenha; // typed in capitals
    QCheckBox *const chSenha;
    QPushButton *const btnOk;
    QPushButton *const btnCancel;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TMenuDados &m_dados;
    TScreenContext m_context;
    QList<EntradaRegras::TRegiao> m_regioes;
    int m_atual = -1; // current row of the region list
    // The password field holds what the user did not type: the remembered
    // password, or the one just refused.
    bool m_senhaNaoDigitada = false;
};
