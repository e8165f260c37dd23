#pragma once

#include "qn/messagebox/MessageKinds.h"

#include <QString>

#include <functional>

// What the maintenance needs from the main form: its database services and
// message box. Each may be left empty where an operation does not use it.
struct TServicosManutencao
{
    // Drops the database file (connecting first); false when it could not.
    std::function<bool()> ExcluirBancoDados;
    // Connects, creating the database from the scripts when the file is
    // missing; false when the user gave up.
    std::function<bool()> ConectarBancoDados;
    std::function<bool()> DesconectarBancoDados;
    // A message box with OK, of the kind given: a failure a warning, a
    // success information.
    std::function<void(const QString &texto, QNMessageDlg::TMsgDlgType tipo)> Mensagem;
    // A Yes/No question, No the default button; true on Yes.
    std::function<bool(const QString &pergunta)> Confirmar;
    // Lets the window process its pending events (between copied blocks).
    std::function<void()> ProcessarEventos;
    // The hourglass cursor on (true) or the normal one (false).
    std::function<void(bool)> Ampulheta;
};

// The operations of the database maintenance on the database file D of the
// main connection, without widgets: recreate, copy to a backup file, restore
// from one and compact.
class TManutencaoBancoDadosRegras
{
public:
    // Backup and restore through the engine's services; tests replace them.
    using Backup = std::function<void(const QString &banco, const QString &arquivo)>;
    using Restore = std::function<void(const QString &arquivo, const QString &banco)>;

    TManutencaoBancoDadosRegras(QString caminhoBanco, TServicosManutencao servicos);

    const QString &caminhoBanco() const { return m_banco; }

    // `arquivo` with its extension (if any) replaced by ".GBK".
    static QString NomeCopia(const QString &arquivo);
    // The backup file proposed in the file dialogs: D's folder and name
    // with the extension ".GBK".
    QString ArquivoProposto() const;

    // Copies the whole file in blocks of 16384 bytes, giving the copy the
    // source's modification time; an existing destination is replaced.
    // False without a message when the source cannot be opened; other
    // errors are shown through Mensagem.
    bool CopiarArquivo(const QString &origem, const QString &destino);
    // Backup of D into `arquivo`; true when the service ran and the file
    // can be read. An error is shown through Mensagem.
    bool FazerBackup(const QString &arquivo);
    // Restore of `arquivo` into `destino` (never over an existing file);
    // true when the service ran and the new file opens. An error is shown
    // through Mensagem.
    bool RestaurarBackup(const QString &arquivo, const QString &destino);

    // "Recriar Banco Dados": asks, drops, connects (creating a new database)
    // and closes the connection again.
    void Recriar();
    // "Copiar Banco de Dados" to the file chosen (its extension made
    // ".GBK"). Raises the service's error.
    void CopiarBanco(const QString &escolhido);
    // "Restaurar Banco de Dados" from the file chosen (its extension made
    // ".GBK") into D; refused while D exists. Raises the service's error.
    void RestaurarBanco(const QString &escolhido);
    // "Compactar Banco de Dados": asks, keeps a byte copy "copia.gdb" beside
    // D, backs D up into "copia.gbk", restores that into a new file and puts
    // it in the place of D only when the restore succeeded; when any step
    // fails (the new database cannot be connected too), D is put back from
    // the byte copy, as it was to the byte. True when compacted.
    bool Compactar();

    void setBackup(Backup backup) { m_backup = std::move(backup); }
    void setRestore(Restore restore) { m_restore = std::move(restore); }

    static constexpr qint64 TamanhoBloco = 16384;

private:
    void aviso(const QString &texto) const;
    void sucesso(const QString &texto) const;
    void ampulheta(bool ligada) const;
    bool confirmar(const QString &pergunta) const;

    QString m_banco;
    TServicosManutencao m_servicos;
    Backup m_backup;
    Restore m_restore;
};
