#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class FbTransaction;
class MemTable;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TQNSQLEditor;
class TQNSaveFormInfo;
class TQNSearchDialogEX;
class TQNSynCompletionProposal;
class TQNSynCompletionProposalParams;
class TSearchDialogExEditorRules;

// "Edição da Consulta": one data search's SQL (highlighted, completed,
// formatted, searched, printed, run on trial) and variables, and the result
// fields its view shows. Every change goes straight into the search; the
// caller stores it afterwards. The fields page's rules are
// TSearchDialogExEditorRules'.
class TFQNSearchDialogExEditor : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(TQNSearchDialogEX *SearchDlg READ SearchDlg WRITE setSearchDlg)
    Q_MOC_INCLUDE("qn/search/runtime/QNSearchDialogEX.h")
public:
    explicit TFQNSearchDialogExEditor(QWidget *parent = nullptr);
    ~TFQNSearchDialogExEditor() override;

    // The search's properties editor: this form, modal.
    static void Install();

    // The search edited; set before the form is shown.
    void setSearchDlg(TQNSearchDialogEX *search);
    TQNSearchDialogEX *SearchDlg() const;

    QTabWidget *const PaginaControle;
    QStackedWidget *const Notebook;
    TQNSQLEditor *const EditorSQL;
    QTabWidget *const TabGrids;
    QCheckBox *const chkViewSQL;
    QListWidget *const lstFieldsDataset;
    QListWidget *const lstFieldsSearch;
    QTabWidget *const PaginaCampos;
    QPushButton *const btnAdd;
    QPushButton *const btnAddAll;
    QPushButton *const btnRemove;
    QPushButton *const btnRemoveAll;
    QLineEdit *const edCaption;
    QLineEdit *const edNameSQL;
    QLineEdit *const edMask;
    QLineEdit *const edSizeInGrid;
    QCheckBox *const chkVisibleGrid;
    QCheckBox *const chkDefaultSort;
    TQNSynCompletionProposal *const CompletionProposal;
    TQNSynCompletionProposalParams *const CompletionProposalParams;
    TQNSaveFormInfo *const SaveFormInfo;
    // The search's variables while the variables editor is open.
    MemTable *const cdsQueryListVar;

    // The toolbar's and keys' work.
    void bRunQueryClick();
    void bPreviewDlgClick();
    void bFormatSQLClick();
    void bFindReplaceClick();
    void bPreferencesClick();
    void bImprimirClick();
    void btnParametrosClick();
    void btnVerificarSintaxeClick();
    void btnFecharConsultaClick();
    bool ShowSearchSQL();

    // The fields page.
    void EnterFieldsPage();
    void btnAddClick();
    void btnAddAllClick();
    void btnRemoveClick();
    void btnRemoveAllClick();
    void btnUpClick();
    void btnDownClick();
    void SelectFieldSearch(int position);
    void btnPriorClick();
    void btnNextClick();
    void btnEditarRotulosClick();
    void btnAlterarClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void fillFieldLists();
    void updateArrows();
    void selectAfterMove(QListWidget *list, int position);
    void writeProperties();
    // The search's dataset runs on a transaction of the form's own, rolled
    // back when the form goes: a trial run leaves nothing behind.
    void useTrialTransaction();
    void releaseTrialTransaction();

    QPointer<TQNSearchDialogEX> m_search;
    std::unique_ptr<TSearchDialogExEditorRules> m_rules;
    int m_fieldSelected = -1;
    bool chAllowChange = true;
    std::unique_ptr<FbTransaction> m_trial;
    FbTransaction *m_originalTransaction = nullptr;
};
