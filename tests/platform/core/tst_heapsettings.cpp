#include "platform/core/HeapSettings.h"

#include <QFile>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The process's resident memory in megabytes.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

} // namespace

class tst_HeapSettings : public QObject
{
    Q_OBJECT

private slots:
    // Freed small blocks stay with the process while it works and go back
    // when it is idle; a second call finds nothing worth giving back.
    void freedHeapStaysUntilGivenBack()
    {
        HeapSettings::apply();
        constexpr int Blocos = 24 * 256; // 24 MB in 4 KB blocks
        std::vector<std::unique_ptr<char[]>> blocos;
        for (int i = 0; i < Blocos; ++i) {
            blocos.emplace_back(new char[4096]);
            std::fill_n(blocos.back().get(), 4096, char(i));
        }
        const double cheio = residentMb();
        blocos.clear();
        QVERIFY2(residentMb() > cheio - 4, "the freed heap was given back at once");
        QVERIFY(HeapSettings::giveBackFreed());
        QVERIFY2(residentMb() < cheio - 16, qPrintable(QString::number(residentMb())));
        QVERIFY(!HeapSettings::giveBackFreed());
    }
};

QTEST_GUILESS_MAIN(tst_HeapSettings)
#include "tst_heapsettings.moc"
