#pragma once

#include "qn/appframe/StandardTemplateForm.h"

class TClienteDados;
class TQNcxGridDBTableView;
class TQNEdit;

// A customer over CLIENTE with its addresses over ENDERECO in a grid, written
// as CONTRIBUTING.md describes a screen: its data in TClienteDados, the form
// binding widgets to it; no open() and no key copied by hand.
class TFClienteTeste : public TFStandardTemplateForm
{
    Q_OBJECT
    // Made first, as a child: the widgets below bind to it, and the editing
    // lock finds its data sources among the form's children.
    TClienteDados *const m_dados;

public:
    explicit TFClienteTeste(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFClienteTeste() override;

    TClienteDados &dados() { return *m_dados; }

    TQNEdit *const edRazaoSocial;
    TQNEdit *const edFantasia;
    TQNcxGridDBTableView *const grdEndereco;
};
