/*
 * Checks a search dialog that lists the texts of a tree view containing what was typed. Matches()
 * is tested directly on a small Tree, then the form with its edit, timer and result list, and last
 * the blocking call that returns the chosen text. The tests call Timer1Timer() themselves, so the
 * search runs at once and not after the timer's 500 ms.
 */
#include "qn/controls/visual/QNSearchcxTreeList.h"

#include "../edits/ShownMessages.h"

#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {

// Administração > (José, Ana), Vendas (collapsed) > (JOSÉ Carlos), Maria
struct Tree
{
    // The view doesn't own its model, so the model is declared first and is destroyed after the
    // view.
    QStandardItemModel model;
    QTreeView view;

    Tree()
    {
        auto *admin = new QStandardItem(QStringLiteral("Administração"));
        admin->appendRow(new QStandardItem(QStringLiteral("José")));
        admin->appendRow(new QStandardItem(QStringLiteral("Ana")));
        auto *sales = new QStandardItem(QStringLiteral("Vendas"));
        sales->appendRow(new QStandardItem(QStringLiteral("JOSÉ Carlos")));
        model.appendRow(admin);
        model.appendRow(sales);
        model.appendRow(new QStandardItem(QStringLiteral("Maria")));
        view.setModel(&model);
        // Only the first branch is open, which keeps "JOSÉ Carlos" under "Vendas" out of the
        // search until a test expands the rest.
        view.expand(model.index(0, 0));
    }
};

} // namespace

class tst_QNSearchcxTreeList : public QObject
{
    Q_OBJECT

private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The letter may stand anywhere in the text, as in "Vendas", and hits come in the order of
        // the tree. "JOSÉ Carlos" has an "a" too but sits in a collapsed branch.
        QTest::newRow("letter in any case") << "a" << QStringList{ "Administração", "Ana", "Vendas", "Maria" };
        QTest::newRow("accents fold") << "josé" << QStringList{ "José" };
        // An empty search finds nothing, not the whole tree.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("none") << "xyz" << QStringList{};
    }

    void matches()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        Tree tree;
        QCOMPARE(TFQNSearchcxTreeList::Matches(tree.view, text), found);
        // With all branches open, the same search also reaches "JOSÉ Carlos", in spite of its
        // capital É.
        tree.view.expandAll();
        if (text == QStringLiteral("josé"))
            QCOMPARE(TFQNSearchcxTreeList::Matches(tree.view, text), (QStringList{ "José", "JOSÉ Carlos" }));
    }

    void typingAndConfirming()
    {
        Tree tree;
        TFQNSearchcxTreeList form;
        form.SetTreeLista(&tree.view);
        form.show();
        QCOMPARE(form.Timer1()->interval(), 500);
        form.edTexto()->setFocus();
        QTest::keyClicks(form.edTexto(), QStringLiteral("mar"));
        // Typing only notes that a search is due. The timer handler runs it and clears the note,
        // while the timer itself keeps going for the next input.
        QVERIFY(form.Localizar());
        form.Timer1Timer();
        QVERIFY(!form.Localizar());
        QVERIFY(form.Timer1()->isActive());
        QCOMPARE(form.ListaLocalizada()->count(), 1);
        // Confirming with nothing selected warns and keeps the form open.
        {
            ShownMessages messages;
            form.Confirm();
            QCOMPARE(messages.texts, QStringList{ QStringLiteral("Nenhum Ítem foi Selecionado na Lista !") });
            QVERIFY(form.isVisible());
        }
        // Return in the edit selects the first hit and leaves the form open; a second Return, in
        // the list, accepts it.
        QTest::keyClick(form.edTexto(), Qt::Key_Return);
        QCOMPARE(form.SelectedText(), QStringLiteral("Maria"));
        QTest::keyClick(form.ListaLocalizada(), Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void execute()
    {
        Tree tree;
        // The call further down blocks in the dialog's own event loop, so the steps are queued
        // beforehand and run once the dialog is up.
        QTimer::singleShot(0, this, [] {
            auto *form = qobject_cast<TFQNSearchcxTreeList *>(QApplication::activeModalWidget());
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QStringLiteral("Consulta"));
            QCOMPARE(form->edTexto()->text(), QStringLiteral("A"));
            form->Timer1Timer();
            // The hits for "A" start with "Administração" and "Ana", so row 1 is "Ana".
            form->ListaLocalizada()->setCurrentRow(1);
            form->Confirm();
        });
        QCOMPARE(ExecuteSearchcxTreeList(&tree.view, QStringLiteral("Consulta"), QLatin1Char('A')),
                 QStringLiteral("Ana"));
        QTimer::singleShot(0, this, [] {
            auto *form = qobject_cast<TFQNSearchcxTreeList *>(QApplication::activeModalWidget());
            form->Timer1Timer();
            form->ListaLocalizada()->setCurrentRow(0);
            // Escape must give an empty string even though a row is selected.
            QTest::keyClick(form, Qt::Key_Escape);
        });
        QCOMPARE(ExecuteSearchcxTreeList(&tree.view, QStringLiteral("Consulta"), QLatin1Char('A')), QString());
    }
};

QTEST_MAIN(tst_QNSearchcxTreeList)
#include "tst_qnsearchcxtreelist.moc"
