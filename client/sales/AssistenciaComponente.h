#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class TQNNumber;
class TScreenContext;

// "Componente": the reason and the quantity of a component picked on the
// exploded view. OK only with both (AssistenciaRegras::VerificaComponente).
class TFAssistenciaComponente : public QDialog
{
    Q_OBJECT

public:
    explicit TFAssistenciaComponente(const TScreenContext &context, QWidget *parent = nullptr);

    QString Motivo() const;
    void setMotivo(const QString &motivo);
    double Quantidade() const;
    void setQuantidade(double quantidade);

    void accept() override;

    QComboBox *const dbMotivo;
    TQNNumber *const edQuantidade;
    QDialogButtonBox *const botoes;

private:
    const TScreenContext &m_context;
};
