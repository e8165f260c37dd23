#pragma once

// A window over one row of a table in a database made from the creation
// scripts, for the data-aware edits. ScreenTestContext gives the database.

#include "support/ScreenTestContext.h"

#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// Types text over the whole text of an edit that has the focus.
inline void retype(QLineEdit &edit, const QString &text)
{
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, text);
}

struct DataEditFixture
{
    DataEditFixture()
    {
        db.run(QStringLiteral("CREATE TABLE TESTE_EDICAO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10), "
                              "QTD INTEGER, VALOR NUMERIC(15,2), ATIVO BOOLEAN, DT TIMESTAMP, "
                              "TEXTO BLOB SUB_TYPE TEXT, FOTO BLOB SUB_TYPE BINARY, CPF VARCHAR(14))"));
        db.run(QStringLiteral("INSERT INTO TESTE_EDICAO (ID, NOME, QTD, VALOR, ATIVO, DT, CPF) VALUES "
                              "(1, 'Ana', 7, 10.5, FALSE, '2024-03-15 14:30:00', '12345678901')"));
        query.setTransaction(&db.context.transaction());
        query.setSql(QStringLiteral("SELECT * FROM TESTE_EDICAO"));
        query.setUpdateTable(QStringLiteral("TESTE_EDICAO"));
        query.setKeyFields(QStringLiteral("ID"));
        query.open();
        layout->addWidget(other); // somewhere for the focus to go
    }

    // Shows the window with the edit, focused.
    void show(QWidget *edit)
    {
        layout->insertWidget(0, edit);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        edit->setFocus();
    }

    // Posts and commits; the value as a second attachment reads it.
    QVariant stored(const QString &column)
    {
        query.post();
        db.context.transaction().commit();
        return db.committedValue(QStringLiteral("SELECT %1 FROM TESTE_EDICAO WHERE ID = 1").arg(column));
    }

    ScreenTestContext db;
    QueryDataSet query;
    DataSource source{ &query };
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QVBoxLayout *layout = new QVBoxLayout(window.get());
    QLineEdit *other = new QLineEdit(window.get());
};
