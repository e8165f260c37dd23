#pragma once

#include "platform/core/HeapSettings.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "schema/CriacaoBanco.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

// Helpers shared by the benchmarks that read a database, show widgets and
// weigh the heap, and their programs' main.
namespace BenchSupport {

// The quick mode ctest runs every benchmark in (TAVIMOR_BENCH_RAPIDO set):
// small sizes and few turns, so that a benchmark that no longer builds or
// runs fails the tests; its figures mean nothing.
inline bool quick()
{
    static const bool rapido = qEnvironmentVariableIsSet("TAVIMOR_BENCH_RAPIDO");
    return rapido;
}

// `full` in a measuring run, `small` in the quick mode.
template<typename Number>
Number size(Number full, Number small)
{
    return quick() ? small : full;
}

// A benchmark's fixed turns and minimum time, cut in the quick mode.
inline benchmark::IterationCount iterations(benchmark::IterationCount full)
{
    return quick() ? std::min<benchmark::IterationCount>(full, 2) : full;
}
inline double minTime(double full)
{
    return quick() ? 0.01 : full;
}

// Before the application: the client's own heap settings (the engine sets
// TZ as it does in the client), and the offscreen platform unless another
// is chosen.
inline void prepareProcess()
{
    HeapSettings::apply();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Every benchmark's database is made as the client makes its own, forced
// writes included, so that a timed commit waits for the disk as a user's
// does: the client's creation options, the statements (each committed) run
// before forced writes come on, as the client's scripts are.
inline void createDatabase(FbAttachment &attachment, const QString &path, const QStringList &statements)
{
    FbConnectionParams params;
    params.database = path;
    CriarBancoDadosScripts(attachment, params, {}, false);
    FbTransaction &transaction = attachment.defaultTransaction();
    for (const QString &statement : statements) {
        transaction.executeImmediate(statement);
        transaction.commit();
    }
    attachment.setForcedWrites(true);
}

// The client's database with its whole schema (its creation scripts). Link
// tavimor_resources.
inline void createClientDatabase(FbAttachment &attachment, const QString &path)
{
    FbConnectionParams params;
    params.database = path;
    CriarBancoDadosScripts(attachment, params, ScriptsBancoDados(), true);
    attachment.defaultTransaction().commit();
}

// The client's creation scripts as the statements createDatabase runs. Link
// tavimor_resources.
inline QStringList clientStatements()
{
    QStringList statements;
    for (const QString &script : ScriptsBancoDados())
        statements += SepararComandosSql(script);
    return statements;
}

inline void attachDatabase(FbAttachment &attachment, const QString &path)
{
    FbConnectionParams params;
    params.database = path;
    attachment.attach(params);
}

inline std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The process's resident memory in megabytes (Linux's /proc): now, and at
// its peak since the start or the last resetPeak().
inline double statusMegabytes(QByteArrayView field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
inline double residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}
inline double peakResidentMegabytes()
{
    return statusMegabytes("VmHWM:");
}
inline void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Lets shown views lay out, fetch and paint.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

using Clock = std::chrono::steady_clock;

// Seconds from `since` to now.
inline double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Seconds `work` takes.
template<typename Work>
double timed(Work &&work)
{
    const Clock::time_point start = Clock::now();
    work();
    return seconds(start);
}

// The longest stretch, in ms, in which this thread did not turn its event
// loop while the meter lived: the gap between two beats of a 5 ms timer.
// `onStretch`, when given, hears every gap over `limitMs` as it ends.
class BusyStretch
{
public:
    explicit BusyStretch(double limitMs = 0, std::function<void(double ms)> onStretch = {})
        : m_limit(limitMs)
        , m_onStretch(std::move(onStretch))
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(5);
        QObject::connect(&m_beat, &QTimer::timeout, [this] { beat(); });
        m_clock.start();
        m_beat.start();
    }
    double longestMs()
    {
        beat();
        return m_longest;
    }
    // The longest stretch since the last mark, ended now.
    double markMs()
    {
        beat();
        return std::exchange(m_sinceMark, 0);
    }
    // `nsecs` just spent on the benchmark's own measuring: not the thread's stretch.
    void leaveOut(qint64 nsecs) { m_last += nsecs; }

private:
    void beat()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const double gap = double(now - m_last) / 1e6;
        m_longest = std::max(m_longest, gap);
        m_sinceMark = std::max(m_sinceMark, gap);
        m_last = now;
        if (m_onStretch && gap > m_limit)
            m_onStretch(gap);
    }

    QTimer m_beat;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longest = 0;
    double m_sinceMark = 0;
    double m_limit;
    std::function<void(double)> m_onStretch;
};

// The window a screen's editing lock asks, with the lock's manager
// (TQNTransactionControlManager), made once per process as the main form's.
template<typename Manager, typename Window = QWidget>
Window &mainWindow()
{
    static Window window;
    static auto *manager = new Manager(&window);
    Q_UNUSED(manager);
    return window;
}

// Two pieces of work timed in turns, each first in every other turn, so that
// a busy machine slows both alike. Each answers the seconds it timed. The
// turns' own ratios are kept: their median, least and greatest are what a
// benchmark reports (counted()).
class InTurns
{
public:
    template<typename Measured, typename Reference>
    void run(Measured &&measured, Reference &&reference)
    {
        double measuredTime = 0, referenceTime = 0;
        if (m_referenceFirst)
            referenceTime = reference();
        measuredTime = measured();
        if (!m_referenceFirst)
            referenceTime = reference();
        m_referenceFirst = !m_referenceFirst;
        m_measured += measuredTime;
        m_reference += referenceTime;
        m_measuredTimes.push_back(measuredTime);
        m_referenceTimes.push_back(referenceTime);
        m_ratios.push_back(measuredTime / referenceTime);
    }
    double measured() const { return m_measured; }
    double reference() const { return m_reference; }
    double ratio() const { return m_measured / m_reference; }

    // Into the benchmark's counters: each side's median in milliseconds
    // ("<measured>_ms", "<reference>_ms") and the turns' ratios as `ratio`
    // (their median), `ratio`_min and `ratio`_max.
    void counted(benchmark::State &state, const std::string &measuredName, const std::string &referenceName,
                 const std::string &ratio = "ratio") const;

private:
    double m_measured = 0;
    double m_reference = 0;
    bool m_referenceFirst = false;
    std::vector<double> m_measuredTimes, m_referenceTimes, m_ratios;
};

inline double median(std::vector<double> values)
{
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

inline void InTurns::counted(benchmark::State &state, const std::string &measuredName, const std::string &referenceName,
                             const std::string &ratio) const
{
    if (m_ratios.empty())
        return;
    state.counters[measuredName + "_ms"] = 1000 * median(m_measuredTimes);
    state.counters[referenceName + "_ms"] = 1000 * median(m_referenceTimes);
    state.counters[ratio] = median(m_ratios);
    state.counters[ratio + "_min"] = *std::min_element(m_ratios.begin(), m_ratios.end());
    state.counters[ratio + "_max"] = *std::max_element(m_ratios.begin(), m_ratios.end());
}

// A pair as a benchmark: both sides once untimed (the heap mapped, the
// engine's pages cached), then one turn per iteration, counted as
// InTurns::counted does.
template<typename Measured, typename Reference>
void runInTurns(benchmark::State &state, Measured &&measured, Reference &&reference, const std::string &measuredName,
                const std::string &referenceName, const std::string &ratio = "ratio")
{
    measured();
    reference();
    InTurns turns;
    for (auto _ : state)
        turns.run(measured, reference);
    turns.counted(state, measuredName, referenceName, ratio);
}

// A prepared SELECT run straight through the engine's statement on a
// transaction of its own: what a screen's query is timed against.
class RawQuery
{
public:
    RawQuery(FbAttachment &attachment, const QString &sql)
        : m_transaction(attachment)
        , m_statement(m_transaction, sql)
    {
    }

    // Its parameters are bound here before each read().
    FbStatement &statement() { return m_statement; }

    // Runs it and reads at most `rows` rows, `columns` values each; answers
    // the rows read.
    int read(int rows, int columns)
    {
        m_statement.open();
        int done = 0;
        while (done < rows && m_statement.fetch()) {
            for (int column = 0; column < columns; ++column)
                benchmark::DoNotOptimize(m_statement.value(column));
            ++done;
        }
        m_statement.close();
        return done;
    }

private:
    FbTransaction m_transaction;
    FbStatement m_statement;
};

// The machine's load average over the last minute, beside a figure.
inline double carga()
{
    QFile arquivo(QStringLiteral("/proc/loadavg"));
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll().split(' ').value(0).toDouble() : 0;
}

// Times the database's set-up before the benchmarks and prints it.
template<typename Work>
void printReady(const std::string &what, Work &&work)
{
    const double took = timed(work);
    std::cout << "Base de " << what << " pronta em " << took << " s" << std::endl;
}

// A dialog's query to its first screen of rows against the same query run
// raw, `turns` times in turns (the dialog first in the first, so that the raw
// side knows how many rows to read); prints both medians and the turns'
// ratios (median, least, greatest) after `what`. `dialog(turn)` answers the
// rows the dialog shows, `raw(turn, rows)` reads as many.
template<typename Dialog, typename Raw>
void printFirstScreenRatio(const char *what, int turns, Dialog &&dialog, Raw &&raw)
{
    std::vector<double> shown, straight, ratios;
    int rows = 0;
    for (int turn = 0; turn < turns; ++turn) {
        double dialogTime = 0, rawTime = 0;
        if (turn % 2)
            rawTime = timed([&] { raw(turn, rows); });
        dialogTime = timed([&] { rows = dialog(turn); });
        if (turn % 2 == 0)
            rawTime = timed([&] { raw(turn, rows); });
        shown.push_back(dialogTime);
        straight.push_back(rawTime);
        ratios.push_back(dialogTime / rawTime);
    }
    std::cout << what << " até a primeira tela (" << rows << " linhas): diálogo " << median(shown) * 1000
              << " ms, FbStatement " << median(straight) * 1000 << " ms, razão " << median(ratios) << " ("
              << *std::min_element(ratios.begin(), ratios.end()) << " a "
              << *std::max_element(ratios.begin(), ratios.end()) << ")" << std::endl;
}

// A counter printed after the benchmarks' output: "<label>: <value><note>",
// from the last run that has it.
struct RatioLine
{
    std::string counter;
    std::string label;
    std::string note = "";
};

// The lines of a pair's ratio (InTurns::counted): its median with `note`
// (the target), then its least and greatest turn.
inline std::vector<RatioLine> pairLines(const std::string &ratio, const std::string &label, const std::string &note)
{
    return { { ratio, label, note },
             { ratio + "_min", label + ", least turn" },
             { ratio + "_max", label + ", greatest turn" } };
}

// The lines of several pairs, in order.
inline std::vector<RatioLine> joined(std::initializer_list<std::vector<RatioLine>> groups)
{
    std::vector<RatioLine> lines;
    for (const auto &group : groups)
        lines.insert(lines.end(), group.begin(), group.end());
    return lines;
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<RatioLine> lines)
        : m_lines(std::move(lines))
        , m_values(m_lines.size())
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            m_failed = m_failed || run.error_occurred;
            for (std::size_t i = 0; i < m_lines.size(); ++i)
                if (const auto found = run.counters.find(m_lines[i].counter); found != run.counters.end())
                    m_values[i] = found->second.value;
        }
    }

    // Whether a benchmark stopped with an error (SkipWithError).
    bool failed() const { return m_failed; }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            if (m_values[i])
                std::cout << m_lines[i].label << ": " << *m_values[i] << m_lines[i].note << "\n";
    }

private:
    std::vector<RatioLine> m_lines;
    std::vector<std::optional<double>> m_values;
    bool m_failed = false;
};

// What a benchmark program does besides running its benchmarks.
struct Program
{
    // Counters printed after the benchmarks' output.
    std::vector<RatioLine> ratios = {};
    // Once the application is made and the arguments read, before the
    // benchmarks; and once they have run.
    std::function<void()> before = {};
    std::function<void()> after = {};
    // prepareProcess() first.
    bool prepare = true;
};

// A benchmark program's main: the process prepared, the application made,
// the arguments read (an unknown one ends it with 1), the benchmarks run;
// 1 as well when one of them stopped with an error, so that ctest's quick
// run fails.
template<typename Application>
int runBenchmarks(int argc, char **argv, const Program &program = {})
{
    if (program.prepare)
        prepareProcess();
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (program.before)
        program.before();
    RatioReporter reporter(program.ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (program.after)
        program.after();
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}

} // namespace BenchSupport
