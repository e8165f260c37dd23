// The Delphi-named properties of the zip component, read and written through
// the meta-object: each must reach the getter and setter it names.
#include "qn/archive/QNZip.h"
#include "support/PropertyCheck.h"

#include <QMetaProperty>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using ZipGetter = std::function<QVariant(const TQNZip &)>;
// Lets a QVariant carry the std::function, which the getter column and QFETCH need.
Q_DECLARE_METATYPE(ZipGetter)

class tst_ZipProperties : public QObject
{
    Q_OBJECT

private slots:
    void readWrite_data();
    void readWrite();
    void optionSetsByName();
    void readOnlyProperties();
};

// Each row pairs a property name with a direct call of the C++ getter, so a property wired to the
// wrong member shows up as a difference between the two.
void tst_ZipProperties::readWrite_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value"); // Filename: inside the test's folder
    QTest::addColumn<ZipGetter>("getter");

    using G = ZipGetter;
    // Only a bare name, since the temporary folder does not exist yet; readWrite turns it into a
    // full path.
    QTest::newRow("Filename") << "Filename"_ba << QVariant(u"outro.zip"_s)
                              << G([](const TQNZip &z) { return z.filename(); });
    QTest::newRow("ZipComment") << "ZipComment"_ba << QVariant(u"Pedidos de março"_s)
                                << G([](const TQNZip &z) { return z.zipComment(); });
    QTest::newRow("Password") << "Password"_ba << QVariant(u"segredo"_s)
                              << G([](const TQNZip &z) { return z.password(); });
    QTest::newRow("ShowProgressDialog") << "ShowProgressDialog"_ba << QVariant(false)
                                        << G([](const TQNZip &z) { return z.showProgressDialog(); });
    // The flag sets need fromValue to enter a QVariant. Their values differ from the aoUpdate and
    // eoUpdate of a new component, so a setter that does nothing is noticed.
    QTest::newRow("AddOptions") << "AddOptions"_ba << QVariant::fromValue(TAddOptions(aoRecursive | aoWithFullPath))
                                << G([](const TQNZip &z) { return QVariant::fromValue(z.addOptions()); });
    QTest::newRow("ExtractOptions") << "ExtractOptions"_ba
                                    << QVariant::fromValue(TExtractOptions(eoWithPaths | eoAskOverwrite))
                                    << G([](const TQNZip &z) { return QVariant::fromValue(z.extractOptions()); });
    QTest::newRow("FileSpecList") << "FileSpecList"_ba << QVariant(QStringList{ u"*.xml"_s, u"ConfMod.ini"_s })
                                  << G([](const TQNZip &z) { return z.fileSpecList(); });
    QTest::newRow("ExtractPath") << "ExtractPath"_ba << QVariant(u"/tmp/saida"_s)
                                 << G([](const TQNZip &z) { return z.extractPath(); });
    QTest::newRow("AddPath") << "AddPath"_ba << QVariant(u"/tmp/entrada"_s)
                             << G([](const TQNZip &z) { return z.addPath(); });
}

void tst_ZipProperties::readWrite()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(ZipGetter, getter);

    // Declared before the component, so the folder is removed only after the component is
    // destroyed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TQNZip zip;
    // Starts from another name than the "outro.zip" of the Filename row, so that row has to change
    // the value.
    zip.setFilename(dir.filePath(u"pedidos.zip"_s));
    if (property == "Filename")
        value = dir.filePath(value.toString());
    PropertyCheck::readWrite(zip, property, value, [&] { return getter(zip); });
}

// The component text names the options: the option sets are registered flags.
void tst_ZipProperties::optionSetsByName()
{
    TQNZip zip;
    QCOMPARE(zip.addOptions(), TAddOptions(aoUpdate));
    QCOMPARE(zip.extractOptions(), TExtractOptions(eoUpdate));

    const QMetaObject &meta = *zip.metaObject();
    // A missing property gives index -1 and an invalid QMetaProperty, which then fails the
    // isFlagType check.
    const QMetaProperty add = meta.property(meta.indexOfProperty("AddOptions"));
    QVERIFY(add.isFlagType());
    QCOMPARE(QByteArray(add.enumerator().valueToKeys(int(zip.addOptions()))), "aoUpdate"_ba);
    // The result matters: for an undeclared name setProperty would add a dynamic property and
    // return false.
    QVERIFY(zip.setProperty("AddOptions", QVariant::fromValue(TAddOptions(aoRecursive | aoHiddenFiles))));
    QCOMPARE(QByteArray(add.enumerator().valueToKeys(add.read(&zip).toInt())), "aoRecursive|aoHiddenFiles"_ba);

    const QMetaProperty extract = meta.property(meta.indexOfProperty("ExtractOptions"));
    QVERIFY(extract.isFlagType());
    // The opposite direction, from text to value; an unknown key would give -1 and fail the
    // comparison.
    QCOMPARE(extract.enumerator().keysToValue("eoWithPaths|eoTest"), int(eoWithPaths | eoTest));
}

void tst_ZipProperties::readOnlyProperties()
{
    TQNZip zip;
    for (const char *name : { "Count", "ExtractErrorCnt", "Cancelled", "SfxSize", "IsMultiDiskZip" }) {
        const QMetaProperty property = zip.metaObject()->property(zip.metaObject()->indexOfProperty(name));
        // Has to come before the next check, because an invalid property also counts as not
        // writable and a misspelt name would pass.
        QVERIFY2(property.isValid(), name);
        QVERIFY2(!property.isWritable(), name);
    }
    QCOMPARE(zip.property("Count").toInt(), 0);
    // With no setter to use, the flag is raised through the method and read back through the
    // property.
    zip.Cancel();
    QCOMPARE(zip.property("Cancelled").toBool(), true);
}

QTEST_MAIN(tst_ZipProperties)
#include "tst_zipproperties.moc"
