// The Delphi-named properties of the zip component, read and written through
// the meta-object: each must reach the getter and setter it names.
#include "qn/archive/QNZip.h"
#include "support/PropertyCheck.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_ZipProperties : public QObject
{
    Q_OBJECT

private slots:
    void readWrite_data();
    void readWrite();
};

void tst_ZipProperties::readWrite_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("value"); // Filename: inside the test's folder

    QTest::newRow("Filename") << "Filename"_ba << u"outro.zip"_s;
    QTest::newRow("ZipComment") << "ZipComment"_ba << u"Pedidos de março"_s;
    QTest::newRow("Password") << "Password"_ba << u"segredo"_s;
}

void tst_ZipProperties::readWrite()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, value);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TQNZip zip;
    zip.setFilename(dir.filePath(u"pedidos.zip"_s));
    if (property == "Filename")
        value = dir.filePath(value);
    const std::function<QVariant()> getter = [&]() -> QVariant {
        if (property == "Filename")
            return zip.Filename();
        if (property == "ZipComment")
            return zip.ZipComment();
        return zip.Password();
    };
    PropertyCheck::readWrite(zip, property, value, getter);
}

QTEST_MAIN(tst_ZipProperties)
#include "tst_zipproperties.moc"
