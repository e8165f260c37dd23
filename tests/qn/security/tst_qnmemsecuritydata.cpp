/*
 * Saves users whose text the in-memory storage refuses, first as a new row and then as a change to
 * an existing one, and reads the raw table to see that nothing was left over.
 */
#include "qn/security/QNMemSecurityData.h"

#include "platform/Exception.h"
#include "platform/data/MemTable.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The reference storage: a write it refuses (text it cannot hold) leaves
// nothing behind, neither a row nor an Id.
class tst_QNMemSecurityData : public QObject
{
    Q_OBJECT

    static QStringList rows(TQNMemSecurityData &data, const QString &table, const QString &column)
    {
        // Walks the table itself rather than the user queries, so a half-written row would show up
        // too.
        QStringList values;
        MemTable &t = data.table(table);
        for (t.first(); !t.eof(); t.next())
            values << t.fieldByName(column).asString();
        return values;
    }

private slots:
    void refusedUserLeavesNothing()
    {
        TQNMemSecurityData data;
        TUser maria;
        maria.Login = u"MARIA"_s;
        maria.Name = u"Maria"_s;
        QVERIFY(data.SaveUser(maria));
        const int id = maria.Id;

        TUser novo;
        novo.Login = u"JOAO"_s;
        novo.Name = u"João 😀"_s;
        QVERIFY_THROWS_EXCEPTION(Exception, data.SaveUser(novo));
        // SaveUser writes the new Id into its argument. After a refusal it must still be 0, or the
        // next attempt would pass for a change to an existing user.
        QCOMPARE(novo.Id, 0);
        QCOMPARE(rows(data, u"USUARIO"_s, u"LOGIN"_s), QStringList{ u"MARIA"_s });
        QVERIFY(!data.GetUserByLogin(u"JOAO"_s));

        maria.Description = u"vendas 😀"_s;
        QVERIFY_THROWS_EXCEPTION(Exception, data.SaveUser(maria));
        QCOMPARE(maria.Id, id);
        // The row keeps its former description, which was empty.
        QCOMPARE(rows(data, u"USUARIO"_s, u"DESCRICAO"_s), QStringList{ QString() });

        // Corrected, each is saved once.
        novo.Name = u"João"_s;
        QVERIFY(data.SaveUser(novo));
        QCOMPARE(rows(data, u"USUARIO"_s, u"LOGIN"_s), (QStringList{ u"MARIA"_s, u"JOAO"_s }));
    }
};

QTEST_MAIN(tst_QNMemSecurityData)
#include "tst_qnmemsecuritydata.moc"
