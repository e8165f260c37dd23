#pragma once

#include "client/maintenance/ManutencaoBancoDadosRegras.h"

#include <QDialog>

#include <functional>

class FbAttachment;
class QPushButton;

// "Manutenção do Banco de Dados": recreate, compact, copy, restore and the
// table list, over the database file of the main connection (closed while
// the dialog runs).
class TFManutencaoBancoDados : public QDialog
{
    Q_OBJECT

public:
    // Asks for a file: the dialog's title, the file proposed and whether it
    // is to be written; empty when cancelled. Tests replace it.
    using EscolherArquivo = std::function<QString(const QString &titulo, const QString &proposto, bool salvar)>;

    // servicos: the main form's; sessao: its attachment, for the table list
    // once connected.
    TFManutencaoBancoDados(const QString &caminhoBanco, TServicosManutencao servicos,
                           std::function<FbAttachment &()> sessao, QWidget *parent = nullptr);

    // The defaults of servicos left empty: the message box and question,
    // the hourglass and processing of events.
    static TServicosManutencao ServicosPadrao(TServicosManutencao servicos);

    void setEscolherArquivo(EscolherArquivo escolher) { m_escolher = std::move(escolher); }
    TManutencaoBancoDadosRegras &regras() { return m_regras; }

    void RecriarBancoDados();
    void CompactarBancoDados();
    void CopiarBancoDados();
    void RestaurarBancoDados();
    void ManutencaoTabelas();

    QPushButton *const btnRecriar;
    QPushButton *const btnCompactar;
    QPushButton *const btnCopiar;
    QPushButton *const btnTabelas;
    QPushButton *const btnRestaurar;
    QPushButton *const btnSair;

private:
    TServicosManutencao m_servicos;
    TManutencaoBancoDadosRegras m_regras;
    std::function<FbAttachment &()> m_sessao;
    EscolherArquivo m_escolher;
};
