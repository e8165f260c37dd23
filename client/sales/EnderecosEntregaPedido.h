#pragma once

#include "qn/appframe/DataContext.h"

#include <QObject>
#include <QString>

#include <optional>

class DataSource;
class Exception;
class QueryDataSet;

// The delivery addresses of an order's customer, with the current address's
// phones and e-mails, read and written in the call's transaction (a new
// address is for deliveries only; a new phone or e-mail belongs to the
// current address). Of the order row it reads the customer and the order's
// key, and writes only its delivery address (ID_ENDERECO_LOCAL_ENTREGA).
// The datasets keep their names.
class TEnderecosEntregaPedido : public QObject
{
    Q_OBJECT

public:
    // `pedido` is the order row the addresses belong to (the call's TPedido).
    TEnderecosEntregaPedido(const TDataContext &context, QueryDataSet &pedido, QObject *parent = nullptr);
    ~TEnderecosEntregaPedido() override;

    QueryDataSet &TEndereco() const { return *m_TEndereco; }
    QueryDataSet &TEnderecoTelefone() const { return *m_TEnderecoTelefone; }
    QueryDataSet &TEnderecoEmail() const { return *m_TEnderecoEmail; }
    DataSource &dsEndereco() const { return *m_dsEndereco; }
    DataSource &dsTelefone() const { return *m_dsTelefone; }
    DataSource &dsEmail() const { return *m_dsEmail; }

    // The addresses of the customer `idPessoa`.
    void AbrirEnderecos(qint64 idPessoa);
    // The addresses of the order's customer read again.
    void ReabrirEnderecos();
    // The phones and e-mails of the current address read again (they follow
    // the address by themselves).
    void ReabrirContatos();
    // The current address deleted with its lists, or the refusal that said why
    // not; the order's reference to it cleared.
    std::optional<QString> ExcluirEndereco();
    // Why the current address cannot be deleted, before anything is asked.
    std::optional<QString> RecusaExcluirEndereco() const;
    // The current address is the order's delivery address now (the order
    // put in edit when it is not).
    void DefinirEndereco();

    bool temEnderecos() const;
    // The current address, in a non-empty list, has no phone.
    bool enderecoSemTelefone() const;
    // The order's stored delivery address made the current one (moved only
    // when elsewhere: each move reads its phones and e-mails again); false
    // when the order has none or it is not among the addresses.
    bool IrParaEntrega();

signals:
    // The phones and e-mails that follow a move between addresses failed.
    void falha(const Exception &erro);

private:
    qint64 idPessoa() const;

    TDataContext m_context;
    QueryDataSet &m_pedido;
    QueryDataSet *const m_TEndereco;
    QueryDataSet *const m_TEnderecoTelefone;
    QueryDataSet *const m_TEnderecoEmail;
    DataSource *const m_dsEndereco;
    DataSource *const m_dsTelefone;
    DataSource *const m_dsEmail;
};
