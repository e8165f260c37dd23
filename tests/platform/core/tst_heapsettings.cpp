#include "platform/core/HeapSettings.h"

#include <QFile>
#include <QTest>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <thread>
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

// The C library's report of its heaps (one <heap nr=...> per arena).
QByteArray heapReport()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *report = open_memstream(&text, &size);
    malloc_info(0, report);
    std::fclose(report);
    const QByteArray copy(text, qsizetype(size));
    std::free(text);
    return copy;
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

    // With one arena a new thread's blocks come from a heap that is already
    // there: no heap is made for it.
    void threadsAllocateFromTheOneHeap()
    {
        HeapSettings::useOneArena();
        const qsizetype antes = heapReport().count("<heap nr=");
        std::thread([] {
            std::vector<std::unique_ptr<char[]>> blocos;
            for (int i = 0; i < 64; ++i)
                blocos.emplace_back(new char[4096]);
        }).join();
        QCOMPARE(heapReport().count("<heap nr="), antes);
    }
};

QTEST_GUILESS_MAIN(tst_HeapSettings)
#include "tst_heapsettings.moc"
