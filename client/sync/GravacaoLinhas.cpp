/*
 * Passes rows in lots, through a bounded queue, from the thread that reads them to one that
 * inserts them. `Incluir` fills a lot without locking, `entregar` queues it, and `gravar` takes
 * lots from the front. One mutex guards the queue, the pause and end flags and the error; one
 * condition variable serves both sides. A failed insert ends the writing thread, and its exception
 * is raised again in the thread handing rows.
 */
#include "client/sync/GravacaoLinhas.h"

#include "platform/data/FbStatement.h"

#include <chrono>

namespace {
// Rows handed on together, and the lots that may wait: the rows read ahead
// of the writing stay few (a table's bar moves by the rows read).
constexpr std::size_t LinhasPorLote = 128;
// At most 4 * 128 = 512 rows wait in the queue, besides the lot being filled and the one being
// written.
constexpr std::size_t LotesNaFila = 4;
// How often the thread handing rows turns to `esperando` while it waits.
constexpr auto IntervaloEspera = std::chrono::milliseconds(10);
} // namespace

// The thread starts here and uses the other members at once, so `m_linha` must stay the last one
// declared.
TGravacaoLinhas::TGravacaoLinhas(std::unique_ptr<FbStatement> inserir, std::function<void()> esperando)
    : m_inserir(std::move(inserir))
    , m_esperando(std::move(esperando))
    , m_linha([this] { gravar(); })
{
    m_enchendo.reserve(LinhasPorLote);
}

TGravacaoLinhas::~TGravacaoLinhas()
{
    if (m_linha.joinable()) {
        m_cancelado = true;
        {
            const std::lock_guard trava(m_trava);
            m_fila.clear();
            m_fim = true;
            // A paused thread would never wake, and the `join` below would not return.
            m_pausado = false;
        }
        m_mudou.notify_all();
        m_linha.join();
    }
}

void TGravacaoLinhas::relancar()
{
    if (m_erro)
        std::rethrow_exception(m_erro);
}

void TGravacaoLinhas::Incluir(Linha linha)
{
    m_enchendo.push_back(std::move(linha));
    if (m_enchendo.size() >= LinhasPorLote)
        entregar(false);
}

void TGravacaoLinhas::entregar(bool ultimo)
{
    std::unique_lock trava(m_trava);
    while (!m_erro && m_fila.size() >= LotesNaFila) {
        if (m_mudou.wait_for(trava, IntervaloEspera) == std::cv_status::timeout && m_esperando) {
            // Unlocked during the call so that the writer can go on taking lots; the loop then
            // tests the queue afresh.
            trava.unlock();
            m_esperando();
            trava.lock();
        }
    }
    relancar();
    if (!m_enchendo.empty())
        m_fila.push_back(std::exchange(m_enchendo, Lote()));
    m_enchendo.reserve(LinhasPorLote);
    m_fim = ultimo;
    trava.unlock();
    m_mudou.notify_all();
}

void TGravacaoLinhas::gravar()
{
    for (;;) {
        Lote lote;
        {
            std::unique_lock trava(m_trava);
            m_mudou.wait(trava, [this] { return !m_fila.empty() || m_fim; });
            // The queue is looked at before the end flag counts, so lots handed on before the end
            // are still written.
            if (m_fila.empty())
                return;
            lote = std::move(m_fila.front());
            m_fila.pop_front();
        }
        m_mudou.notify_all();
        for (const Linha &linha : lote) {
            std::unique_lock trava(m_trava);
            m_mudou.wait(trava, [this] { return !m_pausado; });
            if (m_cancelado)
                return;
            // Set under the same lock that saw no pause, so `Pausar` either finds the row in
            // progress or stops it from starting.
            m_noMotor = true;
            trava.unlock();
            try {
                for (int i = 0; i < linha.valores.size(); ++i)
                    m_inserir->setValue(i, linha.valores[i]);
                // With 3 values and 2 blobs, the values take parameters 0 to 2 and the blobs 3 and
                // 4.
                for (int b = 0; b < linha.blobs.size(); ++b)
                    m_inserir->setBytes(int(linha.valores.size()) + b, linha.blobs[b]);
                m_inserir->execute();
            } catch (...) {
                trava.lock();
                m_erro = std::current_exception();
                m_noMotor = false;
                m_fila.clear();
                trava.unlock();
                m_mudou.notify_all();
                return;
            }
            trava.lock();
            m_noMotor = false;
            if (m_pausado) {
                trava.unlock();
                m_mudou.notify_all();
            }
        }
    }
}

void TGravacaoLinhas::encerrar(const Aguardar &aguardar)
{
    const auto esperar = [this] { m_linha.join(); };
    if (aguardar)
        aguardar(esperar);
    else
        esperar();
}

void TGravacaoLinhas::Concluir(const Aguardar &aguardar)
{
    entregar(true);
    encerrar(aguardar);
    // Read without the lock, which is right only because `aguardar` returns after the thread has
    // been joined.
    relancar();
}

void TGravacaoLinhas::Cancelar(const Aguardar &aguardar)
{
    // Already joined, by `Concluir` or an earlier call.
    if (!m_linha.joinable())
        return;
    m_cancelado = true;
    {
        const std::lock_guard trava(m_trava);
        m_fila.clear();
        m_fim = true;
    }
    m_mudou.notify_all();
    encerrar(aguardar);
}

void TGravacaoLinhas::Pausar()
{
    std::unique_lock trava(m_trava);
    m_pausado = true;
    m_mudou.wait(trava, [this] { return !m_noMotor; });
}

void TGravacaoLinhas::Retomar()
{
    {
        const std::lock_guard trava(m_trava);
        m_pausado = false;
    }
    m_mudou.notify_all();
}
