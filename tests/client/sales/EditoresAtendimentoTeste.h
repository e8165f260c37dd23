#pragma once

#include "client/sales/AtendimentoDados.h"

#include <functional>

// The call screen's order and after-sales editors stood in for by the steps
// a test sets; those not set do nothing. Made only when a test sets one: a
// screen without editors keeps their buttons disabled.
class TEditoresAtendimentoTeste : public IEditoresAtendimento
{
public:
    bool vazio() const
    {
        return !novoPedido && !editarPedido && !visualizarPedido && !novaAssistencia && !editarAssistencia
            && !visualizarAssistencia;
    }

    void NovoPedido(TAtendimentoDados &) override { chamar(novoPedido); }
    void EditarPedido(TAtendimentoDados &, qint64 id) override { chamar(editarPedido, id); }
    void AbrirVisualizarPedido(TAtendimentoDados &, qint64 id) override { chamar(visualizarPedido, id); }
    void NovaAssistencia(TAtendimentoDados &) override { chamar(novaAssistencia); }
    void EditarAssistencia(TAtendimentoDados &, qint64 id) override { chamar(editarAssistencia, id); }
    void AbrirVisualizarAssistencia(TAtendimentoDados &, qint64 id) override { chamar(visualizarAssistencia, id); }

    std::function<void()> novoPedido;
    std::function<void(qint64)> editarPedido;
    std::function<void(qint64)> visualizarPedido;
    std::function<void()> novaAssistencia;
    std::function<void(qint64)> editarAssistencia;
    std::function<void(qint64)> visualizarAssistencia;

private:
    template<typename Passo, typename... Args>
    static void chamar(const Passo &passo, Args... args)
    {
        if (passo)
            passo(args...);
    }
};
