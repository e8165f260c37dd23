#pragma once

#include <QByteArrayList>
#include <QVariantList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FbStatement;

// A table's rows written by one prepared insert on a thread of its own, in
// the order handed over, while the thread that hands them (the window's)
// goes on reading the next ones from the server. From the first row handed
// until Concluir or Cancelar, that thread alone uses the statement's
// transaction and attachment, except while paused (Pausar).
class TGravacaoLinhas
{
public:
    struct Linha
    {
        QVariantList valores; // the statement's first parameters
        QByteArrayList blobs; // the ones after them
    };
    // A wait of the thread handing rows, run whole: the window's Aguardar.
    using Aguardar = std::function<void(const std::function<void()> &)>;

    // `esperando` is called every few milliseconds while Incluir waits for
    // the rows handed before to be written.
    TGravacaoLinhas(std::unique_ptr<FbStatement> inserir, std::function<void()> esperando);
    // Cancels what was not written and waits for the row in progress.
    ~TGravacaoLinhas();
    TGravacaoLinhas(const TGravacaoLinhas &) = delete;
    TGravacaoLinhas &operator=(const TGravacaoLinhas &) = delete;

    // Hands one row on; waits only while many rows handed before are still
    // to be written. Raises the error of a row written before, which ended
    // the writing.
    void Incluir(Linha linha);
    // Hands the last rows on and waits through `aguardar` until every row
    // is written; raises the first row's error.
    void Concluir(const Aguardar &aguardar);
    // Drops the rows not written and waits through `aguardar` for the one
    // in progress.
    void Cancelar(const Aguardar &aguardar);

    // Stops the writing after the row in progress, waiting for it (blocks:
    // run it off the caller's thread), until Retomar: the caller may use
    // the attachment meanwhile.
    void Pausar();
    void Retomar();

private:
    using Lote = std::vector<Linha>;
    void entregar(bool ultimo);
    void gravar();
    void encerrar(const Aguardar &aguardar);
    void relancar();

    const std::unique_ptr<FbStatement> m_inserir;
    const std::function<void()> m_esperando;
    Lote m_enchendo; // the rows handed since the last lot
    std::mutex m_trava;
    std::condition_variable m_mudou;
    std::deque<Lote> m_fila;
    bool m_fim = false; // no more lots
    std::atomic<bool> m_cancelado = false;
    bool m_pausado = false;
    bool m_noMotor = false; // a row is being written
    std::exception_ptr m_erro;
    std::thread m_linha;
};
