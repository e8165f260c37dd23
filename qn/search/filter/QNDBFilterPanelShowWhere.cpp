/*
 * Shows a list of text lines in an SQL editor inside a small dialog, one list item per line, and
 * gives the editor's current text back as a list split at the same line breaks.
 */
#include "qn/search/filter/QNDBFilterPanelShowWhere.h"

#include "qn/search/sql/QNSQLEditor.h"
#include "qn/search/sql/QNSynSQLSyn.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFQNDBFilterPanelShowWhere::TFQNDBFilterPanelShowWhere(QWidget *parent)
    : QDialog(parent)
    , MemoWhere(new TQNSQLEditor(this))
    , bFechar(new QPushButton(QStringLiteral("Fechar"), this))
{
    setObjectName(QStringLiteral("FQNDBFilterPanelShowWhere"));
    setWindowTitle(QStringLiteral("Result \"Where\""));
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    bFechar->setObjectName(QStringLiteral("bFechar"));
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    MemoWhere->setFont(font);
    MemoWhere->setLineWrapMode(QPlainTextEdit::NoWrap);
    bFechar->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoWhere);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bFechar);
    layout->addLayout(buttons);
    resize(640, 360);
    connect(bFechar, &QPushButton::clicked, this, &QDialog::accept);
}

void TFQNDBFilterPanelShowWhere::setLines(const QStringList &lines)
{
    MemoWhere->setPlainText(lines.join(u'\n'));
}

// An empty editor yields a list holding one empty string, not an empty list, so setLines({})
// followed by lines() does not return what went in.
QStringList TFQNDBFilterPanelShowWhere::lines() const
{
    return MemoWhere->toPlainText().split(u'\n');
}
