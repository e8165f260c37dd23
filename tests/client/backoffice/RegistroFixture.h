#pragma once

#include "support/ScreenTestContext.h"

#include "platform/data/QueryDataSet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include <memory>

// The register's rows for the dialogs' tests: an editable dataset over a
// table of the test database, in the context's transaction.
inline std::unique_ptr<QueryDataSet> linhasDe(ScreenTestContext &db, const QString &nome, const QString &sql,
                                              const QString &tabela, const QString &chave)
{
    auto linhas = std::make_unique<QueryDataSet>();
    linhas->setObjectName(nome);
    linhas->setTransaction(&db.context.transaction());
    linhas->setSql(sql);
    linhas->setUpdateTable(tabela);
    linhas->setKeyFields(chave);
    linhas->open();
    return linhas;
}

// Presses a button of the dialog's box by its name (bOk, bCancela).
inline void pressionar(QDialog &dialogo, const char *botao)
{
    dialogo.findChild<QPushButton *>(QString::fromLatin1(botao))->click();
}
