#include "client/backoffice/DialogoRegistro.h"

#include "client/backoffice/DadosLeitura.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "qn/appframe/ScreenContext.h"
#include "qn/controls/edits/QNDataBinding.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace DialogoRegistro {

namespace {

// The dialog's size, as its layout left it, fixed as it shows.
class TamanhoFixo : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show) {
            auto *janela = static_cast<QWidget *>(objeto);
            janela->setFixedSize(janela->size());
        }
        return false;
    }
};

} // namespace

QDialogButtonBox *Botoes(QDialog &dialogo)
{
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    botoes->setObjectName(u"botoes"_s);
    QPushButton *ok = botoes->button(QDialogButtonBox::Ok);
    ok->setObjectName(u"bOk"_s);
    ok->setText(u"OK"_s);
    QPushButton *cancela = botoes->button(QDialogButtonBox::Cancel);
    cancela->setObjectName(u"bCancela"_s);
    cancela->setText(u"Cancela"_s);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    SemBotoesNaBarra(dialogo);
    return botoes;
}

void SemBotoesNaBarra(QDialog &dialogo)
{
    // No title-bar buttons asked. Window managers that read the Motif hint's
    // functions give none; openbox reads only its move and resize bits and
    // keeps minimise and close, but a window that cannot be resized gets no
    // maximise from it: the size is fixed as the dialog shows.
    dialogo.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialogo.installEventFilter(new TamanhoFixo(&dialogo));
}

namespace {

QString campoDe(const QWidget &control)
{
    if (const TQNDataBinding *binding = TQNDataBinding::Of(control))
        return binding->dataField();
    return control.property("DataField").toString();
}

} // namespace

bool Recusado(const TScreenContext &context, const std::optional<TelefoneEmailRegras::TRecusa> &recusa, QWidget &form)
{
    if (!recusa)
        return false;
    context.Mensagem(recusa->mensagem, QNMessageDlg::mtWarning);
    if (recusa->campo.isEmpty())
        return true;
    const QList<QWidget *> controls = form.findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (campoDe(*control).compare(recusa->campo, Qt::CaseInsensitive) == 0 && control->isEnabled()
            && control->isVisibleTo(&form)) {
            control->setFocus();
            break;
        }
    }
    return true;
}

QVariantMap Valores(DataSet &dataSet)
{
    return valoresRegistro(dataSet);
}

bool LinhaAceita(const TScreenContext &context, DataSet &linha, QWidget &form,
                 const std::function<std::optional<TelefoneEmailRegras::TRecusa>(const QVariantMap &)> &verificar)
{
    try {
        return !Recusado(context, verificar(Valores(linha)), form);
    } catch (const Exception &error) {
        context.ShowError(error, QNMessageDlg::mtWarning);
        return false;
    }
}

} // namespace DialogoRegistro
