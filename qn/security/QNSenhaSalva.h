#pragma once

#include <QString>

#include <optional>

// Where the login dialog keeps a remembered password: the user's keyring
// (QtKeychain), readable only by that user; never a file of ours.
class TQNSenhaSalva
{
public:
    virtual ~TQNSenhaSalva() = default;
    virtual std::optional<QString> Ler() = 0;
    // False when the keyring did not take it.
    virtual bool Gravar(const QString &senha) = 0;
    virtual void Apagar() = 0;
};

// The keyring entry `chave` of the running program.
class TQNSenhaChaveiro : public TQNSenhaSalva
{
public:
    explicit TQNSenhaChaveiro(QString chave);
    std::optional<QString> Ler() override;
    bool Gravar(const QString &senha) override;
    void Apagar() override;

private:
    QString m_chave;
};
