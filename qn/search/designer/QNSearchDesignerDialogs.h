#pragma once

#include "qn/search/designer/QNSearchDesignerEditorRules.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// "Nova Consulta": name, description, kind and form name of a search; also
// the properties of one. OK runs NewSearchCheck.
class TFQNSearchDesignerNewSearch : public QDialog
{
    Q_OBJECT
public:
    explicit TFQNSearchDesignerNewSearch(QWidget *parent = nullptr);

    QLineEdit *const dbNome;
    QLineEdit *const dbDescricao;
    QButtonGroup *const GTipoConsulta;
    QLineEdit *const dbNomeForm;

    void setDefinition(const TSearchDefinition &definition);
    TSearchDefinition definition() const;

    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// "Novo Campo para Seleção": the name of a field.
class TFQNSearchDesignerNewField : public QDialog
{
    Q_OBJECT
public:
    explicit TFQNSearchDesignerNewField(QWidget *parent = nullptr);

    QLineEdit *const dbCampo;

    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// "Código Componente ->": the stored component text of a search, read only
// in effect (what is typed is not kept).
class TFQNSearchDesignerEditorViewComp : public QDialog
{
    Q_OBJECT
public:
    explicit TFQNSearchDesignerEditorViewComp(QWidget *parent = nullptr);

    QPlainTextEdit *const Editor;
};
