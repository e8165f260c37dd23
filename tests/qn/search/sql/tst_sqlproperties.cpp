// The Delphi-named properties of the SQL tools, read and written through the
// meta-object: each must reach the getter and setter it names; the dialects
// are registered, so component text names them.
#include "qn/search/sql/QNSynCompletionProposal.h"
#include "support/PropertyCheck.h"

#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// Each slot builds its own objects on the stack, so no state passes from one slot to the next and
// they can run alone or in any order.
class tst_SqlProperties : public QObject
{
    Q_OBJECT

private slots:
    void highlighter();
    void completion();
    void dialectsByName();
};

void tst_SqlProperties::highlighter()
{
    TQNSynSQLSyn h;
    // The highlighter is handed the addresses of metadata and formatter further down, so both stay
    // alive until its last check.
    TQNSQLMetadata metadata;
    TQNSQLFormatter formatter;
    // Enum and pointer values are wrapped with fromValue because QVariant does not take them
    // directly. The lambda reads through the C++ getter, so a property wired to another member's
    // setter shows up as a difference.
    PropertyCheck::readWrite(h, "SQLDialect", QVariant::fromValue(QNSynSQLSyn::sqlInterbase6),
                             [&] { return QVariant::fromValue(h.SQLDialect()); });
    PropertyCheck::readWrite(h, "TableNames", QStringList{ u"CLIENTE"_s }, [&] { return h.TableNames(); });
    PropertyCheck::readWrite(h, "FunctionNames", QStringList{ u"F_IDADE"_s }, [&] { return h.FunctionNames(); });
    PropertyCheck::readWrite(h, "SQLMetadata", QVariant::fromValue(&metadata),
                             [&] { return QVariant::fromValue(h.SQLMetadata()); });
    PropertyCheck::readWrite(h, "SQLFormatter", QVariant::fromValue(&formatter),
                             [&] { return QVariant::fromValue(h.SQLFormatter()); });
    PropertyCheck::readWrite(h, "FontEditor", QFont(u"Monospace"_s, 13), [&] { return h.FontEditor(); });
    PropertyCheck::readWrite(h, "FontEditorColor", QVariant::fromValue(quint32(0x0000FF)),
                             [&] { return QVariant::fromValue(h.FontEditorColor()); });
    // Writes the opposite of the present value; a fixed true or false could equal the default and
    // pass even if the write did nothing.
    PropertyCheck::readWrite(h, "ShowLineNumber", !h.ShowLineNumber(), [&] { return h.ShowLineNumber(); });
    PropertyCheck::readWrite(h, "DefaultFilter", u"Textos (*.txt)|*.txt"_s, [&] { return h.DefaultFilter(); });
    PropertyCheck::readWrite(metadata, "DialectSQL", QVariant::fromValue(QNSQLMetadata::daFirebird),
                             [&] { return QVariant::fromValue(metadata.DialectSQL()); });

    // The completion lists change together.
    h.SetCompletionLists({ u"Tabela CLIENTE"_s }, { u"CLIENTE"_s });
    // The first argument becomes the item list and the second the insert list. The two texts
    // differ, so swapped lists would fail here.
    QCOMPARE(h.ItemList(), QStringList{ u"Tabela CLIENTE"_s });
    QCOMPARE(h.InsertList(), QStringList{ u"CLIENTE"_s });
}

void tst_SqlProperties::completion()
{
    TQNSynCompletionProposal proposal;
    PropertyCheck::readWrite(proposal, "TimerInterval", 150, [&] { return proposal.TimerInterval(); });
    PropertyCheck::readWrite(proposal, "Width", 320, [&] { return proposal.Width(); });
    PropertyCheck::readWrite(proposal, "ItemHeight", 20, [&] { return proposal.ItemHeight(); });
    PropertyCheck::readWrite(proposal, "TriggerChars", u".:"_s, [&] { return proposal.TriggerChars(); });
    PropertyCheck::readWrite(proposal, "EndOfTokenChr", u"() "_s, [&] { return proposal.EndOfTokenChr(); });
    PropertyCheck::readWrite(proposal, "ShortCut", QKeySequence(u"Ctrl+J"_s), [&] { return proposal.ShortCut(); });
    // "a" here and "b" for the insert list keep the two properties apart, should one reach the
    // other's storage.
    PropertyCheck::readWrite(proposal, "ItemList", QStringList{ u"a"_s }, [&] { return proposal.ItemList(); });
    PropertyCheck::readWrite(proposal, "InsertList", QStringList{ u"b"_s }, [&] { return proposal.InsertList(); });

    TQNSynCompletionProposalParams params;
    PropertyCheck::readWrite(params, "TimerInterval", 90, [&] { return params.TimerInterval(); });
    PropertyCheck::readWrite(params, "TriggerChars", u"(,"_s, [&] { return params.TriggerChars(); });
    PropertyCheck::readWrite(params, "ShortCut", QKeySequence(u"Ctrl+K"_s), [&] { return params.ShortCut(); });
    // An undeclared property would read as an invalid variant, whose toInt is 0. Getting -1
    // therefore also proves that the name exists, and that the refusal below is not due to a
    // misspelled name.
    QCOMPARE(params.property("CurrentIndex").toInt(), -1);
    QVERIFY(!params.setProperty("CurrentIndex", 2)); // worked out from the caret only
}

void tst_SqlProperties::dialectsByName()
{
    TQNSynSQLSyn h;
    // Given a string for an enum property, Qt looks the text up among the registered keys and
    // returns false when it is not one of them.
    QVERIFY(h.setProperty("SQLDialect", u"sqlPostgres"_s));
    QCOMPARE(h.SQLDialect(), QNSynSQLSyn::sqlPostgres);
    // The opposite direction, from value to name. An unregistered value would give a null key,
    // which becomes an empty byte array and fails the comparison.
    const QMetaProperty dialect = h.metaObject()->property(h.metaObject()->indexOfProperty("SQLDialect"));
    QCOMPARE(QByteArray(dialect.enumerator().valueToKey(QNSynSQLSyn::sqlMSSQL2K)), "sqlMSSQL2K"_ba);

    TQNSQLMetadata metadata;
    QVERIFY(metadata.setProperty("DialectSQL", u"daFirebird"_s));
    QCOMPARE(metadata.DialectSQL(), QNSQLMetadata::daFirebird);
}

// Fonts need a GUI application object, so the guiless main would not do here.
QTEST_MAIN(tst_SqlProperties)
#include "tst_sqlproperties.moc"
