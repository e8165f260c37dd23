#pragma once

#include "qn/appframe/StandardTemplateForm.h"

#include <functional>
#include <memory>

namespace ui {
class Bar;
}
class QDialog;
class QLineEdit;
class QListWidget;
class QueryDataSet;
class QTabWidget;
class TAtendimentoAssistenciaDados;
class TAtendimentoDados;
class TQNAction;
class TQNcxGridDBTableView;

namespace Ui {
class TFAtendimentoAssistencia;
}

// What the request editor asks of the main form.
struct TServicosAssistencia
{
    qint64 IdEmpresaLogado = 0;
    // Shows a dialog modally and answers its result (QDialog::exec when empty).
    std::function<int(QDialog &)> ExecutarDialogo;
};

// "Assistência": one after-sales request of the call screen's TAssistencia,
// its items (collected ones with their manufacture dates, replaced
// components picked on the exploded-view picture) and its delivery address.
// Its data (TAtendimentoAssistenciaDados) works on the call screen's data
// module, never on the call screen itself.
class TFAtendimentoAssistencia : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFAtendimentoAssistencia> m_ui; // made first: the members below are its widgets
    TAtendimentoAssistenciaDados *const m_dados;

public:
    TFAtendimentoAssistencia(const TScreenContext &context, TAtendimentoDados &atendimento,
                             TServicosAssistencia servicos, QWidget *parent = nullptr);
    ~TFAtendimentoAssistencia() override;

    // The three ways in: a new request (TAssistencia appended), the call's
    // request `idAssistencia` in edit, and the read-only view of it.
    void NovaAssistencia();
    void EditarAssistencia(qint64 idAssistencia);
    void VisualizarAssistencia(qint64 idAssistencia);

    // The request's datasets and steps.
    TAtendimentoAssistenciaDados &dados() const { return *m_dados; }
    qint64 IdEmpresaLogado() const { return m_servicos.IdEmpresaLogado; }
    int ExecutarDialogo(QDialog &dialogo) const;

    void FormCreate() override;
    void FormActivate() override;
    void FormClose(QCloseEvent &event) override;
    void templateControlEnableActions() override;
    void actAddExecute() override;
    void actEditExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;

    QLineEdit *const edNumero;
    QLineEdit *const edCliente;
    QLineEdit *const edRazaoSocial;
    QLineEdit *const edFantasia;
    QLineEdit *const edDataAssistencia;
    QListWidget *const nbAssistencia;
    QTabWidget *const pgPrincipal;
    QTabWidget *const pgContatos;
    TQNcxGridDBTableView *const grdItens;
    TQNcxGridDBTableView *const grdDatas;
    TQNcxGridDBTableView *const grdEndereco;
    TQNcxGridDBTableView *const grdTelefone;
    TQNcxGridDBTableView *const grdEmail;

    TQNAction *const actAdicionarProduto;
    TQNAction *const actEditarProduto;
    TQNAction *const actExcluirProduto;
    TQNAction *const actAdicionarEndereco;
    TQNAction *const actEditarEndereco;
    TQNAction *const actExcluirEndereco;
    TQNAction *const actDefinirEndereco;
    TQNAction *const actAdicionarTelefone;
    TQNAction *const actEditarTelefone;
    TQNAction *const actExcluirTelefone;
    TQNAction *const actAdicionarEmail;
    TQNAction *const actEditarEmail;
    TQNAction *const actExcluirEmail;
    ui::Bar *const barProdutos;
    ui::Bar *const barEndereco;
    ui::Bar *const barTelefone;
    ui::Bar *const barEmail;

private:
    void montarTela();
    void montarGrades();
    void ligarControles();
    void mostrarCabecalho();

    void actAdicionarProdutoExecute();
    bool adicionarRetirada();
    void trocarComponentes();
    void actEditarProdutoExecute();
    void actExcluirProdutoExecute();
    void actAdicionarEnderecoExecute();
    void actEditarEnderecoExecute();
    void actExcluirEnderecoExecute();
    void actDefinirEnderecoExecute();
    void actAdicionarTelefoneExecute();
    void actEditarTelefoneExecute();
    void actExcluirTelefoneExecute();
    void actAdicionarEmailExecute();
    void actEditarEmailExecute();
    void actExcluirEmailExecute();
    void abrirEndereco();
    void editarContato(QueryDataSet &dados, const QString &tabela, bool novo);
    void definirEnderecoEntrega();
    bool faltaTelefone();
    bool salvar();
    bool editando() const;
    bool paginaItens() const;

    TServicosAssistencia m_servicos;
};
