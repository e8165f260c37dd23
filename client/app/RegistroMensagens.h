#pragma once

#include <QVariant>

class TFMenu;
struct TUsuarioMensagem;

// The main form's entries of the internal messages and of the database
// maintenance: "Mensagens" (the message centre of the logged user, also
// opened by the unread notice), "Manutenção banco de dados" and
// "Restauração do banco de dados".
namespace RegistroMensagens {

// Registers the three screens with the menu, enabling their entries.
void Registrar(TFMenu &menu);

// The logged user as the messages see him: the main form's TUsuarioLogado
// row; zero and empty texts when no user is logged.
TUsuarioMensagem UsuarioLogado(const TFMenu &menu);

// The company whose older rows the restore from copy files writes: the
// current row of the older branch dataset when it is open, else the logged
// company.
QVariant EmpresaRestauracao(const TFMenu &menu);

} // namespace RegistroMensagens
