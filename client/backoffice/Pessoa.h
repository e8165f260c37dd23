#pragma once

#include "client/backoffice/PessoaDados.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TFPessoa;
}

namespace ui {
class Bar;
}
class QDialog;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QueryDataSet;
class TDBRadioGroup;
class TQNAction;
class TQNcxGridDBTableView;

// What the register needs of the main form.
struct TServicosPessoa
{
    std::function<double()> IdRegiaoLogado;
    // The route of the day holds a row (refreshed on each call).
    std::function<bool()> ExisteRotaHoje;
    // The customer search: the ID_PESSOA chosen, nothing when cancelled.
    // Without it the search button stays disabled.
    std::function<std::optional<qint64>()> ConsultarCliente;
    // Shows a row dialog modally; QDialog::exec unless given.
    std::function<int(QDialog &)> ExecutarDialogo;
};

// "Clientes": the people register. The customer (CLIENTE) with its
// addresses and their phones and e-mails, and its contacts with theirs
// (TPessoaDados), as details of the standard data form: every list change
// is posted at once and committed, or rolled back, with the customer. Save
// runs the checks of PessoaRegras::VerificaCliente first; Remove takes the
// customer with all its lists in one go or nothing.
class TFPessoa : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFPessoa> m_ui; // made first: the members below are its widgets

public:
    TFPessoa(const TScreenContext &context, TServicosPessoa servicos, QWidget *parent = nullptr);
    ~TFPessoa() override;

    // Loads a customer by its code, as leaving the code editor does; before
    // the form is shown, the customer it opens on.
    void CarregarCliente(qint64 idPessoa);

    void FormCreate() override;
    void FormActivate() override;
    void templateControlEnableActions() override;
    void actAddExecute() override;
    void actSaveExecute() override;
    void actRemoveExecute() override;

    // The customer and its lists.
    TPessoaDados &dados() const { return *m_dados; }

    QLineEdit *const edCodCli;
    QToolButton *const bCodCli;
    TDBRadioGroup *const DBRadioGroupTP_PESSOA;
    QTabWidget *const pgcDadosPessoa;
    QTabWidget *const pgcTelefoneEmail;
    QTabWidget *const pgcTelEmail;
    TQNcxGridDBTableView *const GEndereco;
    TQNcxGridDBTableView *const GContato;

    TQNAction *const actSelecionar;
    TQNAction *const actEnderecoAdicionar;
    TQNAction *const actEnderecoEditar;
    TQNAction *const actEnderecoExcluir;
    TQNAction *const actContatoAdicionar;
    TQNAction *const actContatoEditar;
    TQNAction *const actContatoExcluir;
    TQNAction *const actTelefoneAdicionar;
    TQNAction *const actTelefoneEditar;
    TQNAction *const actTelefoneExcluir;
    TQNAction *const actEmailAdicionar;
    TQNAction *const actEmailEditar;
    TQNAction *const actEmailExcluir;
    TQNAction *const actCancelarAlteracoes;
    ui::Bar *const barSelecionar;
    ui::Bar *const barEndereco;
    ui::Bar *const barContato;
    ui::Bar *const barEnderecoTelefone;
    ui::Bar *const barEnderecoEmail;
    ui::Bar *const barCancelAlteracoes;

private:
    void montarGrades();

    void edCodCliExit();
    void bCodCliClick();
    void actSelecionarExecute();
    void DBRadioGroupTP_PESSOAExit();
    void habilitarDocumentos(const QString &tipo);
    void MostraSituacaoCliente();
    void actCancelarAlteracoesExecute();
    void actEnderecoAdicionarExecute();
    void actEnderecoEditarExecute();
    void actEnderecoExcluirExecute();
    void actContatoAdicionarExecute();
    void actContatoEditarExecute();
    void actContatoExcluirExecute();
    void actTelefoneAdicionarExecute();
    void actTelefoneEditarExecute();
    void actTelefoneExcluirExecute();
    void actEmailAdicionarExecute();
    void actEmailEditarExecute();
    void actEmailExcluirExecute();

    bool verificarCliente();
    void abrirEndereco(bool primeiro);
    void abrirContato();
    void abrirTelefoneEmail(QueryDataSet &lista, bool email);
    bool abaContato() const;
    QueryDataSet &listaTelefones() const;
    QueryDataSet &listaEmails() const;
    int executar(QDialog &dialogo);
    bool editando() const;
    qint64 idPessoa() const;

    TServicosPessoa m_servicos;
    TPessoaDados *const m_dados;
};
