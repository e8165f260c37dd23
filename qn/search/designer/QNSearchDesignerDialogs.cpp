/*
 * Builds three dialogs in code: one edits the definition of a search, one asks for a field name
 * and one displays component text in colour. The two input dialogs share addButtons, which hands
 * the OK click to their own btnOKClick; that handler checks the input and calls accept() only when
 * it passes. A caller fills the widgets or calls setDefinition, runs the dialog, and on acceptance
 * reads definition() or the line edit. The viewer returns no input: it gets its text through
 * Editor, and a highlighter attached to the editor's document colours it.
 */
#include "qn/search/designer/QNSearchDesignerDialogs.h"

#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/sql/QNSQLEditor.h"
#include "qn/search/sql/QNSynSQLSyn.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTimer>
#include <QVBoxLayout>

using namespace QNMessageDlg;

namespace {

// "OK" and "Cancela" (Esc) at the bottom; OK runs `ok`.
void addButtons(QDialog *dialog, QVBoxLayout *layout, std::function<void()> ok)
{
    // The box's own accepted signal is left unconnected, so a click on OK runs `ok` and nothing
    // else; the dialog stays open unless `ok` calls accept().
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("btnOK"));
    okButton->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancela"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    // With the dialog as context object the connection ends when the dialog does, so `ok` may
    // capture the dialog's this pointer.
    QObject::connect(okButton, &QPushButton::clicked, dialog, std::move(ok));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// The colours of component text: comments blue, identifiers navy, keys
// orange, numbers green and bold, strings red.
class FormTextHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // The order of the passes matters, because setFormat replaces what an earlier pass gave the
    // same characters. In Caption = 'Item 12' the quoted part is first orange and green, then the
    // string pass turns all of it red.
    void highlightBlock(const QString &text) override
    {
        static const QRegularExpression identifier(QStringLiteral("[A-Za-z_][A-Za-z0-9_.]*"));
        static const QRegularExpression number(QStringLiteral("\\b[0-9]+(\\.[0-9]+)?\\b"));
        static const QRegularExpression string(QStringLiteral("'[^']*'|#[0-9]+"));
        static const QRegularExpression comment(QStringLiteral("//.*$|\\{[^}]*\\}"));
        static const QStringList keys{ "object", "end", "item", "inherited", "inline" };
        QTextCharFormat ident;
        ident.setForeground(QColor(0, 0, 128));
        QTextCharFormat key;
        key.setForeground(QColor(255, 128, 0));
        key.setFontWeight(QFont::Bold);
        QTextCharFormat num;
        num.setForeground(QColor(0, 128, 0));
        num.setFontWeight(QFont::Bold);
        QTextCharFormat str;
        str.setForeground(Qt::red);
        QTextCharFormat com;
        com.setForeground(Qt::blue);
        // Dots belong to the match and the whole match is compared with the keys: END is
        // lower-cased and found, while Item.Name is looked up as item.name and stays navy.
        for (auto it = identifier.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()),
                      keys.contains(m.captured().toLower()) ? key : ident);
        }
        // The word boundaries keep digits inside a name out of this pass: the 1 of Edit1 stays
        // navy.
        for (auto it = number.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), num);
        }
        // Character codes count as strings, so the 13 of #13, green after the number pass, ends up
        // red.
        for (auto it = string.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), str);
        }
        for (auto it = comment.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), com);
        }
    }
};

} // namespace

TFQNSearchDesignerNewSearch::TFQNSearchDesignerNewSearch(QWidget *parent)
    : QDialog(parent)
    , dbNome(new QLineEdit(this))
    , dbDescricao(new QLineEdit(this))
    , GTipoConsulta(new QButtonGroup(this))
    , dbNomeForm(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FQNSearchDesignerNewSearch"));
    setWindowTitle(QStringLiteral("Nova Consulta"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nome"), this));
    dbNome->setObjectName(QStringLiteral("dbNome"));
    // The limit also cuts text set from code: a stored name of 35 characters shows, and comes back
    // from definition(), as its first 30.
    dbNome->setMaxLength(30);
    layout->addWidget(dbNome);
    layout->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    dbDescricao->setObjectName(QStringLiteral("dbDescricao"));
    dbDescricao->setMaxLength(100);
    dbDescricao->setMinimumWidth(360);
    layout->addWidget(dbDescricao);
    auto *group = new QGroupBox(QStringLiteral("Tipo de Consulta"), this);
    group->setObjectName(QStringLiteral("GTipoConsulta"));
    auto *groupLayout = new QVBoxLayout(group);
    const QStringList kinds{ QStringLiteral("Consulta do Sistema"), QStringLiteral("Consulta de Dados"),
                             QStringLiteral("Lista de Valores") };
    // The loop index becomes the button id, and that id is the kind in the definition, so the
    // labels must stay in kind order: "Lista de Valores" is 2. Nothing is checked here, which
    // leaves checkedId() at -1 until a choice is made.
    for (int i = 0; i < kinds.size(); ++i) {
        auto *radio = new QRadioButton(kinds[i], group);
        radio->setObjectName(QStringLiteral("rbTipo%1").arg(i));
        GTipoConsulta->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    layout->addWidget(group);
    layout->addWidget(new QLabel(QStringLiteral("Nome Formulário/\nPesquisa"), this));
    dbNomeForm->setObjectName(QStringLiteral("dbNomeForm"));
    dbNomeForm->setMaxLength(50);
    layout->addWidget(dbNomeForm);
    addButtons(this, layout, [this] { btnOKClick(); });
}

void TFQNSearchDesignerNewSearch::setDefinition(const TSearchDefinition &definition)
{
    dbNome->setText(definition.name);
    dbDescricao->setText(definition.description);
    // button() gives null for a kind other than 0, 1 or 2; the choice then stays as it was.
    if (QAbstractButton *button = GTipoConsulta->button(definition.kind))
        button->setChecked(true);
    dbNomeForm->setText(definition.formName);
}

TSearchDefinition TFQNSearchDesignerNewSearch::definition() const
{
    // Reads the widgets as they stand, without trimming; the kind is -1 when no radio button is
    // checked.
    return { dbNome->text(), dbDescricao->text(), GTipoConsulta->checkedId(), dbNomeForm->text() };
}

void TFQNSearchDesignerNewSearch::btnOKClick()
{
    // The check works on a local copy, so a rejected input leaves the widgets as the user typed
    // them.
    TSearchDefinition checked = definition();
    int focus = -1;
    const QString message = NewSearchCheck(checked, focus);
    if (!message.isEmpty()) {
        MensagemDlg(message, mtInformation, mbOK, 0, mbOK);
        // The position in this array is the focus number: 0 name, 1 description, 2 kind, 3 form
        // name. The kind has no single widget, so its first radio button stands for it. A focus
        // still at -1 moves nothing.
        QWidget *targets[] = { dbNome, dbDescricao, GTipoConsulta->buttons().value(0), dbNomeForm };
        if (focus >= 0 && targets[focus])
            targets[focus]->setFocus();
        return;
    }
    // The form name goes back into its widget before accept(), because callers read the result
    // through definition(), which looks at the widgets and not at this copy.
    dbNomeForm->setText(checked.formName);
    accept();
}

void TFQNSearchDesignerNewSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The zero timer sets the focus once control is back in the event loop, after the show has
    // been handled. With dbNome as context the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dbNome, [this] { dbNome->setFocus(); });
}

TFQNSearchDesignerNewField::TFQNSearchDesignerNewField(QWidget *parent)
    : QDialog(parent)
    , dbCampo(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FQNSearchDesignerNewField"));
    setWindowTitle(QStringLiteral("Novo Campo para Seleção"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nome do Campo"), this));
    dbCampo->setObjectName(QStringLiteral("dbCampo"));
    dbCampo->setMaxLength(30);
    dbCampo->setMinimumWidth(260);
    layout->addWidget(dbCampo);
    addButtons(this, layout, [this] { btnOKClick(); });
}

void TFQNSearchDesignerNewField::btnOKClick()
{
    // Trimming serves the test only: a name of blanks is refused, but an accepted one keeps its
    // outer spaces for the caller.
    if (dbCampo->text().trimmed().isEmpty()) {
        MensagemDlg(QStringLiteral("Informe o Nome do Campo !"), mtWarning, mbOK, 0, mbOK);
        dbCampo->setFocus();
        return;
    }
    accept();
}

void TFQNSearchDesignerNewField::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, dbCampo, [this] { dbCampo->setFocus(); });
}

TFQNSearchDesignerEditorViewComp::TFQNSearchDesignerEditorViewComp(QWidget *parent)
    : QDialog(parent)
    , Editor(new TQNSQLEditor(this))
{
    setObjectName(QStringLiteral("FQNSearchDesignerEditorViewComp"));
    setWindowTitle(QStringLiteral("Código Componente ->"));
    // Instances must be created with new. exec() honours this flag too and deletes the dialog
    // before it returns, so the pointer must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 560);
    auto *layout = new QVBoxLayout(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setFont(QFont(QStringLiteral("Courier New"), 10));
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The document becomes the highlighter's parent and frees it; text set later is coloured as it
    // arrives.
    new FormTextHighlighter(Editor->document());
    layout->addWidget(Editor);
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);
}
