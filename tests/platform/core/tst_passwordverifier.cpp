/*
 * Checks how passwords become verifier strings and how typed passwords are checked against them.
 * Strings from PasswordVerifier::make go back through verify, while others come straight from
 * libargon2, or are such strings edited in one place, to mark the limits of what verify accepts. A
 * verifier carries its own scheme, costs, salt and hash, so verify needs only that string and the
 * typed password. Memory use is read from /proc, which ties that test to Linux.
 */
#include "platform/core/HeapSettings.h"
#include "platform/core/PasswordVerifier.h"

#include <QFile>

#include <QRegularExpression>
#include <QTest>

#include <argon2.h>

using namespace Qt::StringLiterals;

namespace {

// A verifier made by libargon2 itself, cheap, with the given scheme.
QString foreignVerifier(argon2_type type, uint32_t version, const QByteArray &salt, const QByteArray &password,
                        uint32_t passes = 1, uint32_t memoryKiB = 1024)
{
    // Room for the encoded text and its closing zero byte; the conversion below stops at that
    // byte, not at 256. A failed hash gives an empty string.
    QByteArray encoded(256, '\0');
    if (argon2_hash(passes, memoryKiB, 1, password.constData(), size_t(password.size()), salt.constData(),
                    size_t(salt.size()), nullptr, 32, encoded.data(), size_t(encoded.size()), type, version)
        != ARGON2_OK)
        return {};
    return QString::fromLatin1(encoded.constData());
}

} // namespace

// The process's resident memory in MiB.
double residentMiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The line gives kilobytes: "VmRSS: 20480 kB" becomes 20480 / 1024 = 20.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

class tst_PasswordVerifier : public QObject
{
    Q_OBJECT

private slots:
    // Under the programs' heap settings the working area of a hash (19 MiB)
    // goes back to the system as the check ends, not when the program next
    // waits for input: a login's memory has no peak left behind.
    void workingAreaGivenBack()
    {
        // The settings come before the first measurement, so that both readings are taken under
        // the same heap rules.
        HeapSettings::apply();
        const double before = residentMiB();
        const QString verifier = PasswordVerifier::make(u"segredo"_s);
        // One hash fills 19456 KiB, 19 MiB, so an area still held would go far past the 4 MiB
        // allowed for other growth.
        QVERIFY2(residentMiB() - before < 4, qPrintable(u"%1 MiB kept"_s.arg(residentMiB() - before)));
        QVERIFY(PasswordVerifier::verify(u"segredo"_s, verifier));
        QVERIFY2(residentMiB() - before < 4, qPrintable(u"%1 MiB kept"_s.arg(residentMiB() - before)));
    }

    // The rows fix that the password is hashed as typed: case, accents and trailing blanks all
    // count, and an empty password is hashed and checked like another.
    void matchesOnlyTheSamePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << u"segredo1"_s << u"segredo1"_s << true;
        QTest::newRow("other") << u"segredo1"_s << u"segredo2"_s << false;
        QTest::newRow("case kept") << u"Segredo"_s << u"SEGREDO"_s << false;
        QTest::newRow("accents") << u"ação çé"_s << u"ação çé"_s << true;
        QTest::newRow("accents differ") << u"ação"_s << u"acao"_s << false;
        QTest::newRow("empty") << QString() << QString() << true;
        QTest::newRow("empty typed") << u"x"_s << QString() << false;
        QTest::newRow("trailing blank") << u"senha"_s << u"senha "_s << false;
    }
    void matchesOnlyTheSamePassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        // The typed password comes first and the verifier second; both are strings, so the
        // compiler would not notice a swap.
        QCOMPARE(PasswordVerifier::verify(typed, PasswordVerifier::make(password)), matches);
    }

    void verifierIsAPhcStringWithAFreshSalt()
    {
        const QString first = PasswordVerifier::make(u"mesma"_s);
        const QString second = PasswordVerifier::make(u"mesma"_s);
        // The same password gives two different strings because each call draws a new salt.
        QVERIFY(first != second);
        // Pins the scheme and costs that make writes; the two groups catch the salt and the hash.
        static const QRegularExpression phc(uR"(^\$argon2id\$v=19\$m=19456,t=2,p=1\$([^$]+)\$([^$]+)$)"_s);
        const QRegularExpressionMatch m = phc.match(first);
        QVERIFY2(m.hasMatch(), qPrintable(first));
        // The Base64 has no padding: 16 bytes take 22 characters and 32 bytes take 43.
        QCOMPARE(QByteArray::fromBase64(m.captured(1).toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(m.captured(2).toLatin1()).size(), 32);
        QVERIFY(!first.contains(u"mesma"));
        // Stored and read back as text, it still checks.
        const QString readBack = QString::fromUtf8(first.toUtf8());
        QVERIFY(PasswordVerifier::verify(u"mesma"_s, readBack));
        QVERIFY(PasswordVerifier::verify(u"mesma"_s, second));
    }

    // Verifiers libargon2 would check are refused when their scheme is not ours;
    // a lower cost stated in the string is read from it.
    void unknownSchemesRefused_data()
    {
        QTest::addColumn<QString>("verifier");
        QTest::addColumn<bool>("accepted");
        const QByteArray salt16(16, 's');
        const QByteArray pwd = "senha";
        // The row that must pass: 1024 KiB and one pass, less than make uses, show that the costs
        // are taken from the string.
        QTest::newRow("argon2id, other cost") << foreignVerifier(Argon2_id, ARGON2_VERSION_13, salt16, pwd) << true;
        QTest::newRow("argon2i") << foreignVerifier(Argon2_i, ARGON2_VERSION_13, salt16, pwd) << false;
        QTest::newRow("argon2d") << foreignVerifier(Argon2_d, ARGON2_VERSION_13, salt16, pwd) << false;
        // Version 16 is hexadecimal 10, Argon2 1.0; make writes 19, hexadecimal 13.
        QTest::newRow("version 16") << foreignVerifier(Argon2_id, ARGON2_VERSION_10, salt16, pwd) << false;
        QTest::newRow("short salt") << foreignVerifier(Argon2_id, ARGON2_VERSION_13, QByteArray(8, 's'), pwd) << false;
        // With only 64 KiB, 17 passes cost about as much as one pass over 1024 KiB, so the row
        // stays quick to make.
        QTest::newRow("17 passes") << foreignVerifier(Argon2_id, ARGON2_VERSION_13, salt16, pwd, 17, 64) << false;
        const QString good = foreignVerifier(Argon2_id, ARGON2_VERSION_13, salt16, pwd);
        // The number is still 1024; it is the way of writing it that is refused.
        QTest::newRow("leading zero") << QString(good).replace(u"m=1024"_s, u"m=01024"_s) << false;
        QTest::newRow("padded") << good + u"="_s << false;
        QTest::newRow("extra field") << QString(good).replace(u",p=1"_s, u",p=1,x=2"_s) << false;
        // 4194304 KiB is 4 GiB, which a check must not try to allocate because a string asks for
        // it.
        QTest::newRow("huge memory") << QString(good).replace(u"m=1024"_s, u"m=4194304"_s) << false;
        // Argon2 needs 8 KiB for each lane, and 7 is just below that for one lane.
        QTest::newRow("memory below 8 per lane") << QString(good).replace(u"m=1024"_s, u"m=7"_s) << false;
        QTest::newRow("costs out of order") << QString(good).replace(u"m=1024,t=1"_s, u"t=1,m=1024"_s) << false;
        QTest::newRow("cost not a number") << QString(good).replace(u"m=1024"_s, u"m=1024k"_s) << false;
        // Many number parsers accept a sign or leading blanks, so these two rows need a strict
        // reading of digits.
        QTest::newRow("cost with a sign") << QString(good).replace(u"m=1024"_s, u"m=+1024"_s) << false;
        QTest::newRow("cost with blanks") << QString(good).replace(u"m=1024"_s, u"m= 1024"_s) << false;
        QTest::newRow("cost 11 digits") << QString(good).replace(u"m=1024"_s, u"m=00000001024"_s) << false;
        // Keeps the last dollar sign, so the hash field is there but empty.
        QTest::newRow("no hash") << good.left(good.lastIndexOf(u'$') + 1) << false;
        // The minus sign belongs to the URL form of Base64, not to the standard one used here.
        QTest::newRow("hash with a URL character") << good + u"-"_s << false;
        // In many regular expressions the end anchor also matches before a final line break.
        QTest::newRow("line break after") << good + u"\n"_s << false;
        QTest::newRow("a field more") << good + u"$AAAA"_s << false;
        QTest::newRow("empty") << QString() << false;
        // The stored text equals the typed password, yet must not match: it is no verifier.
        QTest::newRow("clear text") << u"senha"_s << false;
    }
    void unknownSchemesRefused()
    {
        QFETCH(QString, verifier);
        QFETCH(bool, accepted);
        // An empty verifier in a row to be accepted means libargon2 failed to make it, so the test
        // stops before blaming verify.
        QVERIFY(!verifier.isEmpty() || !accepted);
        QCOMPARE(PasswordVerifier::verify(u"senha"_s, verifier), accepted);
    }
};

QTEST_GUILESS_MAIN(tst_PasswordVerifier)
#include "tst_passwordverifier.moc"
