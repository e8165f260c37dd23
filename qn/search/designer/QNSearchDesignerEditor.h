#pragma once

#include "qn/search/designer/QNSearchDesignerEditorRules.h"

#include <QIcon>
#include <QWidget>

#include <functional>

namespace ui {
class Bar;
}
class DataSource;
class QAction;
class QDialog;
class QMenu;
class QTreeWidget;
class TQNBarManager;
class TQNSaveFormInfo;
class TQNSearchDesignerEX;
class TQNcxGridDBTableView;

// "Gerenciador de Consultas": the catalogue of stored searches by kind, its
// actions (merged into the main window's ribbon) and the fields of each
// search. The rules are TSearchDesignerEditorRules'; this form wires them.
class TFQNSearchDesignerEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TFQNSearchDesignerEditor(QWidget *parent = nullptr);
    ~TFQNSearchDesignerEditor() override;

    TSearchDesignerEditorRules *const rules;
    TQNBarManager *const barManager;
    TQNSaveFormInfo *const SaveFormInfo;
    QTreeWidget *const ListaConsultas;
    TQNcxGridDBTableView *const GConsultasDBTableView;
    TQNcxGridDBTableView *const GCamposDBTableView;
    QAction *const actNovo;
    QAction *const actEditar;
    QAction *const actExcluir;
    QAction *const actVisualizar;
    QAction *const actSair;
    QAction *const actPropriedades;
    QAction *const actDuplicarConsulta;
    QAction *const actExportarModelo;
    QAction *const actImportarModelo;
    QAction *const actAddField;
    QAction *const actRemoveField;
    QMenu *const PopupMenu;
    ui::Bar *const toolBarConsulta;
    ui::Bar *const toolBarCampo;
    ui::Bar *const toolBarFechar;

    // Shows a dialog modally; tests replace it.
    void setExecDialog(std::function<int(QDialog &)> exec) { m_execDialog = std::move(exec); }
    // The archives to import and the archive to export to (file dialogs
    // "AbrirModelo" and "SalvarModelo"); empty when cancelled.
    void setAskImportFiles(std::function<QStringList()> ask) { m_askImportFiles = std::move(ask); }
    void setAskExportFile(std::function<QString()> ask) { m_askExportFile = std::move(ask); }

    // Binds the designer, selects the first kind and loads it.
    void SetSearchDesigner(TQNSearchDesignerEX *designer);
    TQNSearchDesignerEX *searchDesigner() const;

    void ShowToolBar(ui::Bar *toolBar);
    void HideToolBar(ui::Bar *toolBar);

    // The icon of a kind (0 system form, 1 data search, 2 list of values).
    static QIcon KindIcon(int kind);

    void ListaConsultasChange();
    void actNovoExecute();
    void actDuplicarConsultaExecute();
    void actEditarExecute();
    void actExcluirExecute();
    void actPropriedadesExecute();
    void actVisualizarExecute();
    void actExportarModeloExecute();
    void actImportarModeloExecute();
    void actAddFieldExecute();
    void actRemoveFieldExecute();
    void GConsultasDblClick();
    void EnableActions();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool allowed(TQNSearchDesignerActionType action);
    // The folders "TempExp" and "ModeloExp" beside the program; the first.
    QString prepareFolders() const;

    DataSource *const dsSearchs;
    DataSource *const dsSearchFields;
    std::function<int(QDialog &)> m_execDialog;
    std::function<QStringList()> m_askImportFiles;
    std::function<QString()> m_askExportFile;
};
