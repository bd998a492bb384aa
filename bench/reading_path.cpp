/*
 * Times how fast received bytes become readings, both without a window and through the plotter's
 * own handler, and prints the medians as figures. The framing benchmarks push a prepared stream
 * through one framer, while wholeHandler raises readings on a live plotter held by a RecorderRig.
 * main lets Google Benchmark run them all and hand the results to MedianCollector, then looks up
 * the stored medians by benchmark name. The registered names and the lookup strings must therefore
 * stay in step, or a figure is reported as not measured.
 */
#include "core/line_framer.h"
#include "core/reading_conversion.h"
#include "discharge_lines.h"
#include "figure.h"
#include "plotter/plotter_form.h"
#include "recorder_rig.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <string>

namespace {

// As much as the serial control reads at once.
constexpr qsizetype kReadChunkBytes = 4096;
// One iteration covers 64 * 121 = 7744 lines, which spreads the cost of the benchmark loop itself
// thinly.
constexpr int kStreamRuns = 64;
// One short of the readings that fill a run, so that the limit stop never ends it.
constexpr int kReadingsPerOpening = 119;
constexpr int kHandlerOpenings = 20;
constexpr int kRepetitions = 10;
constexpr double kMinSecondsPerRepetition = 0.2;

constexpr double kTargetReadingsPerSecond = 2'000'000;
constexpr double kTargetHandlerMicroseconds = 20;

QByteArray manyRuns(ReadingScale scale)
{
    QByteArray stream;
    for (int i = 0; i < kStreamRuns; ++i)
        stream += dischargeStream(scale);
    return stream;
}

// Feeds the stream to the framer in reads of the serial control's size and hands on each line.
template <typename LineHandler>
void frameAll(const QByteArray &stream, LineFramer &framer, LineHandler &&handle)
{
    for (qsizetype at = 0; at < stream.size(); at += kReadChunkBytes) {
        // Reads end in the middle of lines: a single-cell line is three digits plus CR LF, so the
        // first 4096-byte read stops one byte into the 820th line. The framer has to hold that
        // piece until the next append. qMin shortens the last read, because sliced() must stay
        // within the stream.
        framer.append(QByteArrayView(stream).sliced(at, qMin(kReadChunkBytes, stream.size() - at)));
        while (std::optional<QString> line = framer.takeLine())
            handle(*line);
    }
}

void framingAndConversion(benchmark::State &state, ReadingScale scale)
{
    const QByteArray stream = manyRuns(scale);
    // One framer serves all iterations. The stream ends with CR LF, so each pass starts at a line
    // boundary.
    LineFramer framer;
    qint64 converted = 0;
    for (auto _ : state) {
        frameAll(stream, framer, [&](const QString &line) {
            std::optional<ConvertedReading> reading = convertReading(line, scale);
            benchmark::DoNotOptimize(reading);
            converted += reading.has_value();
        });
    }
    // Refused lines are not counted above, so a lost, broken or refused line makes the totals
    // differ. The benchmark then ends in an error rather than showing a rate for incomplete work.
    // Ten iterations, for example, must give 77440 readings.
    if (converted != qint64(kStreamRuns) * kReadingsPerFullRun * qint64(state.iterations()))
        state.SkipWithError("not every line came out as a reading");
    state.SetItemsProcessed(converted);
}

// The two halves of the above apart, to show which of them bounds it.
void framingOnly(benchmark::State &state)
{
    const QByteArray stream = manyRuns(ReadingScale::SingleCell);
    LineFramer framer;
    qint64 lines = 0;
    for (auto _ : state) {
        frameAll(stream, framer, [&](const QString &line) {
            benchmark::DoNotOptimize(line);
            ++lines;
        });
    }
    state.SetItemsProcessed(lines);
}

void conversionOnly(benchmark::State &state)
{
    const QList<QString> texts = dischargeTexts(ReadingScale::SingleCell);
    // Counts calls, whether or not a reading came out; framingAndConversion is where the results
    // are checked.
    qint64 converted = 0;
    for (auto _ : state) {
        for (const QString &text : texts) {
            std::optional<ConvertedReading> reading =
                convertReading(text, ReadingScale::SingleCell);
            benchmark::DoNotOptimize(reading);
            ++converted;
        }
    }
    state.SetItemsProcessed(converted);
}

// The plotter's whole DataReceived handler on its real windows: the label, the trace segment and
// the three grid writes. The readings are raised directly on the serial control; the plotter is
// closed and started again, untimed, every kReadingsPerOpening readings.
void wholeHandler(benchmark::State &state)
{
    RecorderRig rig;
    if (!rig.isValid() || !rig.startRun()) {
        state.SkipWithError("no run could be started on a pseudo-terminal");
        return;
    }
    const QList<QString> texts = dischargeTexts(ReadingScale::SingleCell);
    CommX &link = rig.plotter().CommX1();
    int sinceStart = 0;
    qsizetype next = 0;
    for (auto _ : state) {
        if (sinceStart == kReadingsPerOpening) {
            // Closing and reopening the plotter is kept off the clock, so the figure holds only
            // the handler's work.
            state.PauseTiming();
            rig.closePlotter();
            const bool started = rig.startRun();
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("the port did not open again");
                break;
            }
            sinceStart = 0;
        }
        emit link.DataReceived(texts[next]);
        // The index wraps at 121 texts and is not reset on reopening, so the second opening begins
        // with texts[119] and texts[120] before returning to texts[0].
        next = (next + 1) % texts.size();
        // The plotter's count runs one behind this one: it is 0 after the first reading, so a full
        // opening of 119 must leave it at 118.
        ++sinceStart;
    }
    // Every reading was above the cut-off and below the limit: the run must still be going.
    if (!link.IsOpen() || rig.plotter().ReadingCount() != sinceStart - 1)
        state.SkipWithError("the run ended while readings were being handled");
}

BENCHMARK_CAPTURE(framingAndConversion, pack, ReadingScale::Pack)
    ->MinTime(kMinSecondsPerRepetition)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(framingAndConversion, singleCell, ReadingScale::SingleCell)
    ->MinTime(kMinSecondsPerRepetition)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly();
BENCHMARK(framingOnly)
    ->MinTime(kMinSecondsPerRepetition)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly();
BENCHMARK(conversionOnly)
    ->MinTime(kMinSecondsPerRepetition)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly();
// The fixed 119 * 20 = 2380 iterations make each repetition end on a full opening, after 19
// reopenings. One iteration is one reading, so the microsecond unit gives the time per reading
// that main reports.
BENCHMARK(wholeHandler)
    ->Iterations(kReadingsPerOpening *kHandlerOpenings)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->ReportAggregatesOnly();

// Shows Google Benchmark's own table (on stderr) and keeps each benchmark's median.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    MedianCollector()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Results are keyed by function name, which leaves out the suffixes for repetitions and
        // minimum time, so main can ask for plain "framingOnly".
        for (const Run &run : runs) {
            if (run.error_occurred)
                m_errors[run.run_name.function_name] = run.error_message;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians.insert_or_assign(run.run_name.function_name, run);
        }
    }

    // Null when no median was stored, for instance when a command-line filter left the benchmark
    // out. The pointer leads into the map, so it must not outlive the collector.
    const Run *median(const std::string &name) const
    {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? nullptr : &found->second;
    }

    std::string error(const std::string &name) const
    {
        const auto found = m_errors.find(name);
        return found == m_errors.end() ? std::string("no median was reported") : found->second;
    }

private:
    std::map<std::string, Run> m_medians;
    std::map<std::string, std::string> m_errors;
};

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);

    MedianCollector collector;
    // Both streams go to stderr because stdout carries the figure lines.
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    // Turns false only when a figure is missing. A figure that misses its target prints FAILS but
    // leaves the exit status at 0.
    bool measured = true;
    // The items_per_second counter exists because the benchmarks call SetItemsProcessed. The
    // target is passed for reference figures too, where reportFigure ignores it.
    const auto rate = [&](const char *figure, const std::string &name, Goal goal) {
        if (const benchmark::BenchmarkReporter::Run *run = collector.median(name)) {
            const auto counter = run->counters.find("items_per_second");
            if (counter != run->counters.end()) {
                reportFigure(figure, counter->second.value, 0, goal, kTargetReadingsPerSecond);
                return;
            }
        }
        reportMissingFigure(figure, collector.error(name).c_str());
        measured = false;
    };
    rate("reading_path.pack.readings_per_s", "framingAndConversion/pack", Goal::AtLeast);
    rate("reading_path.single_cell.readings_per_s", "framingAndConversion/singleCell",
         Goal::AtLeast);
    rate("reading_path.framing_only.lines_per_s", "framingOnly", Goal::Reference);
    rate("reading_path.conversion_only.readings_per_s", "conversionOnly", Goal::Reference);

    std::cout << "# handler: DataReceived raised directly on the plotter's serial control, "
                 "offscreen, with no event loop between readings: it leaves out\n#   the port, the "
                 "layout, the painting and the flushing that each reading causes (live-readings "
                 "measures those);\n#   the plotter is reopened and restarted, untimed, every "
              << kReadingsPerOpening << " readings so that the limit stop never ends the run"
              << std::endl;
    constexpr const char *kHandlerFigure = "handler.without_paint_or_flush.median_us";
    if (const benchmark::BenchmarkReporter::Run *run = collector.median("wholeHandler"))
        reportFigure(kHandlerFigure, run->GetAdjustedRealTime(), 2, Goal::AtMost,
                     kTargetHandlerMicroseconds);
    else {
        reportMissingFigure(kHandlerFigure, collector.error("wholeHandler").c_str());
        measured = false;
    }
    return measured ? 0 : 1;
}
