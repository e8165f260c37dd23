#pragma once

#include "client/backoffice/TelefoneEmailRegras.h"

#include <QVariantMap>

#include <functional>
#include <optional>

class DataSet;
class QDialog;
class QDialogButtonBox;
class QWidget;
class TScreenContext;

// What the register's row dialogs (address, contact, phone, e-mail) share.
namespace DialogoRegistro {

// "OK" (bOk) and "Cancela" (bCancela, also Esc) connected to the dialog's
// accept and reject; the title bar asks for no buttons, so the dialog ends
// through them, and its size is fixed as it shows.
QDialogButtonBox *Botoes(QDialog &dialogo);

// The title bar asks for no buttons (no close box, no minimise or
// maximise) and the size is fixed as the dialog shows.
void SemBotoesNaBarra(QDialog &dialogo);

// Shows a refusal through the context and puts the focus into the control
// of `form` bound to its column, when it can take it. True when refused.
bool Recusado(const TScreenContext &context, const std::optional<TelefoneEmailRegras::TRecusa> &recusa, QWidget &form);

// The active record's values by field name, after the controls wrote what
// was typed.
QVariantMap Valores(DataSet &dataSet);

// The OK of a dialog that checks its row and leaves the post to its caller
// (phone, e-mail): `verificar` on the row's values, a refusal or an error
// shown through the context. True when the row passes.
bool LinhaAceita(const TScreenContext &context, DataSet &linha, QWidget &form,
                 const std::function<std::optional<TelefoneEmailRegras::TRecusa>(const QVariantMap &)> &verificar);

} // namespace DialogoRegistro
