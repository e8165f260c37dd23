#pragma once

class TFMenu;

// The main form's entries of the receivables: "Contas a receber"
// (actConsultaDupllicatas, an MDI child, one copy), "Relatório de
// duplicatas" and "Relatorio cheques devolvidos" (modal report dialogs),
// after the guards the menu gives each.
namespace RegistroContasReceber {

// Registers the screens with the menu, enabling their entries.
void Registrar(TFMenu &menu);

} // namespace RegistroContasReceber
