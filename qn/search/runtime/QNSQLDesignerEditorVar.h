#pragma once

#include <QDialog>
#include <QStringList>

class DataSet;
class DataSetModel;
class DataSource;
class QComboBox;
class QLineEdit;
class QTableView;

// The variables table of the search editor: one row per variable, with the
// text fields VARNAME (the name), VARTYPE (the type's caption) and VARVALUE
// (the stored value).

// "Procurar": the variables of sql (by the dataset layer's rules) brought
// into the table: a name no row holds exactly is appended as "Texto"; a row
// whose name (without regard to case) is none of them is deleted; the rest
// keep their type and value. A pending edit is cancelled first; the table
// ends on its first row.
void ScanVariables(DataSet &table, const QString &sql);

// The editor of a search's variables.
class TFQNSQLDesignerEditorVar : public QDialog
{
    Q_OBJECT

public:
    TFQNSQLDesignerEditorVar(DataSet &cdsVariaveis, const QStringList &comandoSql, QWidget *parent = nullptr);

    // The proposed values of the value combo.
    void setProposedValues(const QStringList &values);

    void accept() override;
    void reject() override;

private:
    void showRecord();
    void writeField(const QString &fieldName, const QString &text);
    void newRow();
    void deleteRow();
    void scan();
    bool endEdit(bool post);

    DataSet &cdsVariaveis;
    QString cmdSQL;
    QStringList ComandoSql;
    DataSource *const dsVariaveis;
    DataSetModel *const GVariaveisModel;
    QTableView *const GVariaveis;
    QLineEdit *const dbVarNome;
    QComboBox *const dbVarTipo;
    QComboBox *const dbVarValor;
    bool m_showing = false;
};

// Shows the editor over the table and the SQL lines, the value combo listing
// the proposed values (none: empty); answers whether it closed with OK.
bool ExecuteVariablesEditor(DataSet &table, const QStringList &sqlLines, const QStringList *proposedValues);
