/*
 * Builds a warning dialog with a read-only message on top and a detail pane below, all in the
 * constructor. The pane starts hidden, and two buttons take turns in one place to open and close
 * it. Each click swaps the visible button, shows or hides the pane and sets the height that suits
 * the new state.
 */
#include "client/sync/MensagemErro.h"

#include "qn/messagebox/MessageTexts.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

TFMensagemErro::TFMensagemErro(const QString &texto, const QString &detalhe, QWidget *parent)
    : QDialog(parent)
    , mmo1(new QPlainTextEdit(QNMessageDlg::LinhasMensagem(texto), this))
    , mmo2(new QPlainTextEdit(detalhe, this))
    , btnDetalhesMais(new QPushButton(u"Detalhes >>"_s, this))
    , btnDetalhesMenos(new QPushButton(u"Detalhes <<"_s, this))
{
    setObjectName(u"FMensagemErro"_s);
    setWindowTitle(u"Atenção!"_s);
    mmo1->setObjectName(u"mmo1"_s);
    mmo2->setObjectName(u"mmo2"_s);
    btnDetalhesMais->setObjectName(u"btnDetalhesMais"_s);
    btnDetalhesMenos->setObjectName(u"btnDetalhesMenos"_s);
    mmo1->setReadOnly(true);
    mmo2->setReadOnly(true);
    auto *imagem = new QLabel(this);
    imagem->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    auto *ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"btnOk"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    layout->addWidget(imagem, 0, 0, Qt::AlignTop);
    layout->addWidget(mmo1, 0, 1, 1, 3);
    // Both toggle buttons go into cell (1, 1), which works because just one of them is visible at
    // a time.
    layout->addWidget(btnDetalhesMais, 1, 1);
    layout->addWidget(btnDetalhesMenos, 1, 1);
    layout->addWidget(ok, 1, 3);
    layout->addWidget(mmo2, 2, 0, 1, 4);
    // Column 2 has no widget of its own in the button row, so the spare width it takes keeps OK at
    // the right edge.
    layout->setColumnStretch(2, 1);
    mmo2->hide();
    btnDetalhesMenos->hide();
    resize(420, 155);
    connect(btnDetalhesMais, &QPushButton::clicked, this, [this] {
        btnDetalhesMais->hide();
        btnDetalhesMenos->show();
        mmo2->show();
        // The current width is passed back, so a width the user dragged to survives the toggle.
        resize(width(), 330);
    });
    connect(btnDetalhesMenos, &QPushButton::clicked, this, [this] {
        btnDetalhesMenos->hide();
        mmo2->hide();
        btnDetalhesMais->show();
        resize(width(), 155);
    });
    ok->setFocus();
}
