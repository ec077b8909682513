// Measures how fast the writers produce the document, beside how fast the same bytes are merely
// copied from memory in chunks of the output buffer's size, which is as fast as any writer of
// these bytes can be; then prints the ratio of the two for each width.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "description/description.h"
#include "description/output.h"
#include "description/run_params.h"
#include "sequence/multiplier_sequence.h"

namespace terraindesc {
namespace {

class DiscardSink : public Sink {
 public:
  bool Write(const char* data, size_t, std::string*) override {
    benchmark::DoNotOptimize(data);
    return true;
  }
};

class StringSink : public Sink {
 public:
  bool Write(const char* data, size_t size, std::string*) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

RunParams Params(int32_t width) {
  RunParams params;
  params.width = width;
  params.texture_name = "pal.tga";
  params.base_name = "ter.asc";
  params.working_directory = "C:\\TERRAIN";
  return params;
}

// Writes the whole document for params into sink; returns its size.
uint64_t WriteWhole(const RunParams& params, Sink& sink) {
  Output out(sink);
  WriteDocument(params, out);
  out.Flush();
  return out.bytes_written();
}

void BM_Document(benchmark::State& state) {
  const RunParams params = Params(static_cast<int32_t>(state.range(0)));
  DiscardSink sink;
  uint64_t bytes = 0;
  for (auto _ : state) {
    bytes = WriteWhole(params, sink);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_CopyFromMemory(benchmark::State& state) {
  StringSink document;
  WriteWhole(Params(static_cast<int32_t>(state.range(0))), document);
  std::unique_ptr<char[]> buffer(new char[Output::kCapacity]);
  for (auto _ : state) {
    for (size_t at = 0; at < document.text.size(); at += Output::kCapacity) {
      const size_t size = std::min(Output::kCapacity, document.text.size() - at);
      std::memcpy(buffer.get(), document.text.data() + at, size);
      benchmark::DoNotOptimize(buffer.get());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document.text.size()));
}

BENCHMARK(BM_Document)->Arg(4)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFromMemory)->Arg(4)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The console report, with each run's bytes per second kept for the closing comparison.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      if (rate != run.counters.end()) {
        rates[run.benchmark_name()] = rate->second.value;
      }
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace
}  // namespace terraindesc

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  terraindesc::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-8s %14s %14s %10s\n", "width", "document GB/s", "copy GB/s", "ratio");
  for (const char* width : {"4", "200", "2000"}) {
    const auto document = reporter.rates.find(std::string("BM_Document/") + width);
    const auto copy = reporter.rates.find(std::string("BM_CopyFromMemory/") + width);
    if (document != reporter.rates.end() && copy != reporter.rates.end()) {
      std::printf("%-8s %14.2f %14.2f %9.1fx\n", width, document->second / 1e9, copy->second / 1e9,
                  copy->second / document->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
