#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QSyntaxHighlighter;
class TQNSQLEditor;
class TQNSaveFormInfo;

// The read-only view of an SQL text ("Sql da Consulta"); its placement is
// shared with the search editor's ("FQNSQLDesignerEditor" in
// GerenciadorRelatorios.ini).
class TFQNSQLDesignerEditorViewSQL : public QDialog
{
    Q_OBJECT

public:
    explicit TFQNSQLDesignerEditorViewSQL(QWidget *parent = nullptr);

    TQNSQLEditor *editor() const { return EditorSql; }
    void done(int result) override;

private:
    TQNSQLEditor *const EditorSql;
    TQNSaveFormInfo *const SaveFormInfo;
};

// Shows the lines in the SQL view, modally, with the highlighter when given.
// The view goes through a replaceable handler, so tests can read the lines.
void ShowSQLText(const QStringList &lines, QSyntaxHighlighter *highlighter);

using ShowSQLTextHandler = std::function<void(const QStringList &lines)>;
// Replaces the view (none: the form); answers the handler it replaces.
ShowSQLTextHandler SetShowSQLTextHandler(ShowSQLTextHandler handler);
