#include "platform/core/ProgramImage.h"

#include <QFile>
#include <QObject>
#include <QTest>

#include <dlfcn.h>

namespace {

// Whether each page of [begin, begin + bytes) is mapped in this process.
QList<bool> pagesPresent(const char *begin, std::size_t bytes)
{
    QList<bool> present;
    QFile map(QStringLiteral("/proc/self/pagemap"));
    if (!map.open(QIODevice::ReadOnly))
        return present;
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < bytes; at += page) {
        quint64 entry = 0;
        map.seek(qint64(reinterpret_cast<std::uintptr_t>(begin + at) / page * sizeof entry));
        if (map.read(reinterpret_cast<char *>(&entry), sizeof entry) != sizeof entry)
            return {};
        present.append((entry >> 63) & 1);
    }
    return present;
}

// A table of the library's addresses: a relocation entry each, so that the
// program's tables span pages, as the client's do.
#define ENDERECOS8 qVersion, qVersion, qVersion, qVersion, qVersion, qVersion, qVersion, qVersion
#define ENDERECOS64 ENDERECOS8, ENDERECOS8, ENDERECOS8, ENDERECOS8, ENDERECOS8, ENDERECOS8, ENDERECOS8, ENDERECOS8
const char *(*const enderecos[])()
    = { ENDERECOS64, ENDERECOS64, ENDERECOS64, ENDERECOS64, ENDERECOS64, ENDERECOS64, ENDERECOS64, ENDERECOS64 };

} // namespace

class TestProgramImage : public QObject
{
    Q_OBJECT

private slots:
    void tablesGoBackAndTheProgramStillBinds()
    {
        const ProgramImage::Released released = ProgramImage::releaseLoadTables();
        // This program's symbols and relocations span several pages.
        QVERIFY(released.bytes >= 4096);
        const QList<bool> present = pagesPresent(released.begin, released.bytes);
        QCOMPARE(present.size(), qsizetype(released.bytes / 4096));
        QCOMPARE(present.count(true), 0);

        // What was bound stays bound, and a name is still found by the
        // lookup that reads the tables (their pages come back from the file).
        QObject object;
        object.setObjectName(QStringLiteral("ligado"));
        QCOMPARE(object.objectName(), QStringLiteral("ligado"));
        QCOMPARE(dlsym(RTLD_DEFAULT, "qVersion"), reinterpret_cast<void *>(&qVersion));
        QCOMPARE(QString::fromLatin1(enderecos[511]()), QStringLiteral(QT_VERSION_STR));

        // Again: the same pages, given back again.
        const ProgramImage::Released again = ProgramImage::releaseLoadTables();
        QCOMPARE(again.begin, released.begin);
        QCOMPARE(again.bytes, released.bytes);
    }
};

QTEST_GUILESS_MAIN(TestProgramImage)
#include "tst_programimage.moc"
