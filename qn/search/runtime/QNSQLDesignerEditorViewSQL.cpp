/*
 * Shows a list of text lines in a read-only modal dialog, or passes them to a handler installed in
 * its place. ShowSQLText makes that choice at each call, and the dialog it builds lives on the
 * stack only while exec() runs. The placement helper restores the dialog at its first showing and
 * is asked to save again in done().
 */
#include "qn/search/runtime/QNSQLDesignerEditorViewSQL.h"

#include "qn/search/runtime/QNSaveFormInfo.h"
#include "qn/search/sql/QNSQLEditor.h"
#include "qn/search/sql/QNSynSQLSyn.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSyntaxHighlighter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
ShowSQLTextHandler g_showSQLText;
} // namespace

TFQNSQLDesignerEditorViewSQL::TFQNSQLDesignerEditorViewSQL(QWidget *parent)
    : QDialog(parent)
    , EditorSql(new TQNSQLEditor)
    , SaveFormInfo(new TQNSaveFormInfo(this))
{
    setObjectName(u"FQNSQLDesignerEditorViewSQL"_s);
    setWindowTitle(u"Sql da Consulta"_s);
    resize(625, 451);
    EditorSql->setObjectName(u"EditorSql"_s);
    EditorSql->setReadOnly(true);
    auto *bOk = new QPushButton(u"Fechar"_s);
    bOk->setObjectName(u"bOk"_s);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    auto *strip = new QHBoxLayout;
    strip->addStretch();
    strip->addWidget(bOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(EditorSql, 1);
    layout->addLayout(strip);

    SaveFormInfo->setIniFile(u"GerenciadorRelatorios.ini"_s);
    SaveFormInfo->setSection(u"Dialog_Positions"_s);
    // The helper was constructed before the dialog had an object name, so its keys get their
    // prefix from this call.
    SaveFormInfo->setSavedName(u"FQNSQLDesignerEditor"_s);
    SaveFormInfo->setCenterForm(true);
}

// accept() and reject() both end in done(), so the button, Escape and the close box each save the
// placement.
void TFQNSQLDesignerEditorViewSQL::done(int result)
{
    SaveFormInfo->SaveWithRequest();
    QDialog::done(result);
}

void ShowSQLText(const QStringList &lines, QSyntaxHighlighter *highlighter)
{
    if (g_showSQLText) {
        g_showSQLText(lines);
        return;
    }
    TFQNSQLDesignerEditorViewSQL form;
    form.editor()->setPlainText(lines.join(u'\n'));
    if (highlighter)
        highlighter->setDocument(form.editor()->document());
    form.exec();
    // The document is destroyed with the form on return, so a highlighter that outlives it must
    // let go first.
    if (highlighter)
        highlighter->setDocument(nullptr);
}

ShowSQLTextHandler SetShowSQLTextHandler(ShowSQLTextHandler handler)
{
    return std::exchange(g_showSQLText, std::move(handler));
}
