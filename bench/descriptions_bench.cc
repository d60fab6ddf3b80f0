// The memory tag descriptions add: a generated L5X export of 1,000,000
// rungs (a long rung that wraps every fiftieth) naming 200,000 described
// tags and 50,000 timers whose done bits have comments of their own, read
// and made into the listing the window draws, against the same export
// without a description or comment. What the listing (with what it is told
// of the tags) holds, the difference set against the descriptions' own
// text; not targets, the same for all that reading leaves held (the
// program too, counted through operator new), and a redraw of the middle
// with descriptions and without.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <string>

#include "bench/heap_peak.h"
#include "bench/results_reporter.h"
#include "exports/program.h"
#include "ladder/annotations.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/recording_canvas.h"

namespace {

using rungwise::bench::BenchResult;
using rungwise::bench::HeapLive;
using rungwise::bench::ResultsReporter;

constexpr int kRungs = 1000000;
constexpr int kRoutines = 1000;
constexpr int kTags = 200000;
constexpr int kTimers = 50000;

// Words of the descriptions, each tag's from 3 to 9 of them (20 to 60
// characters), as engineers write them.
constexpr const char* kWords[] = {
    "conveyor", "motor", "run",   "command", "photo", "eye",   "blocked",
    "valve",    "open",  "close", "tank",    "level", "high",  "low",
    "pump",     "fault", "reset", "station", "line",  "infeed"};

std::string Description(int k) {
  std::string text;
  const int words = 3 + k % 7;
  for (int w = 0; w < words; ++w) {
    if (w > 0) text += ' ';
    text += kWords[(k * 7 + w * 3) % 20];
  }
  text += ' ';
  text += std::to_string(k);
  return text;
}

std::string Export(bool described) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RSLogix5000Content "
      "TargetType=\"Controller\"><Controller Name=\"Plant\"><Tags>\n";
  for (int k = 0; k < kTags; ++k) {
    text += "<Tag Name=\"Valve_" + std::to_string(k) +
            "\" TagType=\"Base\" DataType=\"BOOL\">";
    if (described) {
      text += "<Description><![CDATA[" + Description(k) + "]]></Description>";
    }
    text += "</Tag>\n";
  }
  for (int k = 0; k < kTimers; ++k) {
    text += "<Tag Name=\"Timer_" + std::to_string(k) +
            "\" TagType=\"Base\" DataType=\"TIMER\">";
    if (described) {
      text += "<Comments><Comment Operand=\".DN\"><![CDATA[" +
              Description(k + kTags) + " done]]></Comment></Comments>";
    }
    text +=
        "<Data Format=\"Decorated\"><Structure DataType=\"TIMER\">"
        "<DataValueMember Name=\"PRE\" DataType=\"DINT\" Value=\"" +
        std::to_string(1000 + k) +
        "\"/><DataValueMember Name=\"ACC\" DataType=\"DINT\" "
        "Value=\"0\"/></Structure></Data></Tag>\n";
  }
  text += "</Tags><Programs><Program Name=\"Line\"><Routines>\n";
  const int per_routine = kRungs / kRoutines;
  for (int r = 0; r < kRoutines; ++r) {
    text += "<Routine Name=\"R" + std::to_string(r) +
            "\" Type=\"RLL\"><RLLContent>\n";
    for (int n = 0; n < per_routine; ++n) {
      const int i = r * per_routine + n;
      const std::string a = std::to_string(i % kTags);
      const std::string b = std::to_string((i * 7 + 3) % kTags);
      const std::string t = std::to_string(i % kTimers);
      std::string rung;
      if (i % 50 == 0) {
        for (int c = 0; c < 25; ++c) {
          rung += "XIC(Valve_" + std::to_string((i + c * 11) % kTags) + ")";
        }
        rung += "OTE(Valve_" + b + ");";
      } else {
        rung = "[XIC(Valve_" + a + "),XIC(Timer_" + t + ".DN)]XIO(Valve_" + b +
               ")TON(Timer_" + t + ",?,?)OTE(Valve_" + a + ");";
      }
      text += "<Rung Number=\"" + std::to_string(n) +
              "\" Type=\"N\"><Text><![CDATA[" + rung + "]]></Text></Rung>\n";
    }
    text += "</RLLContent></Routine>\n";
  }
  text +=
      "</Routines></Program></Programs></Controller></RSLogix5000Content>\n";
  return text;
}

// What reading the export leaves held: the program and its listing.
struct Read {
  exports::Program program;
  ladder::Listing listing;
  size_t held = 0;   // by the program and the listing
  size_t drawn = 0;  // by the listing the window draws, its notes too
  size_t description_bytes = 0;
};

void ReadExport(const std::string& text, Read* read) {
  const size_t before = HeapLive();
  read->program = exports::ReadProgram(text, "bench.L5X");
  read->listing = exports::TakeListing(read->program);
  read->held = HeapLive() - before;
  read->drawn = read->listing.MemoryUsed();
  const ladder::Annotations* notes = read->listing.annotations();
  read->description_bytes = notes ? notes->description_bytes() : 0;
}

struct Measured {
  size_t with = 0;  // the listing's
  size_t without = 0;
  size_t held_with = 0;  // all that reading holds
  size_t held_without = 0;
  size_t text = 0;
  size_t lines = 0;
};
Measured& Memory() {
  static Measured measured;
  return measured;
}

void BM_DescriptionsMemory(benchmark::State& state) {
  for (auto _ : state) {
    Measured& m = Memory();
    {
      const std::string text = Export(false);
      Read read;
      ReadExport(text, &read);
      m.without = read.drawn;
      m.held_without = read.held;
    }
    const std::string text = Export(true);
    Read read;
    ReadExport(text, &read);
    m.with = read.drawn;
    m.held_with = read.held;
    m.text = read.description_bytes;
    m.lines = read.listing.size();
  }
  state.counters["added_per_text_byte"] =
      Memory().text == 0 ? 0
                         : (static_cast<double>(Memory().with) -
                            static_cast<double>(Memory().without)) /
                               static_cast<double>(Memory().text);
}
BENCHMARK(BM_DescriptionsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A redraw of a picture at the middle, laid out there on demand.
void Redraw(benchmark::State& state, bool descriptions) {
  static const std::string text = Export(true);
  static Read read;
  if (read.listing.empty()) ReadExport(text, &read);
  read.listing.set_descriptions_shown(descriptions);
  ladder::LadderView view;
  view.set_layout_on_demand(true);
  view.SetListing(&read.listing);
  const int middle = view.table()[read.listing.size() / 2].top / 20;
  ladder::RecordingCanvas canvas(1200, 800);
  view.DrawListing(canvas, middle);
  for (auto _ : state) {
    canvas.clear();
    view.DrawListing(canvas, middle);
    benchmark::DoNotOptimize(canvas.ops().size());
  }
}
void BM_RedrawWithDescriptions(benchmark::State& state) { Redraw(state, true); }
void BM_RedrawWithoutDescriptions(benchmark::State& state) {
  Redraw(state, false);
}
BENCHMARK(BM_RedrawWithDescriptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawWithoutDescriptions)->Unit(benchmark::kMicrosecond);

void PrintSummary(const ResultsReporter& results) {
  const Measured& m = Memory();
  if (m.text > 0) {
    const double added =
        static_cast<double>(m.with) - static_cast<double>(m.without);
    const double ratio = added / static_cast<double>(m.text);
    std::printf(
        "\nD2 memory the descriptions add / their text, %d rungs (%zu "
        "lines): %.2f (target <= 1.5) %s; %.1f MiB added for %.1f MiB of "
        "text (the listing drawn holds %.1f MiB with them, %.1f MiB "
        "without)\n",
        kRungs, m.lines, ratio, ratio <= 1.5 ? "met" : "MISSED",
        added / 1048576.0, m.text / 1048576.0, m.with / 1048576.0,
        m.without / 1048576.0);
    const double held =
        static_cast<double>(m.held_with) - static_cast<double>(m.held_without);
    std::printf(
        "Not a target: all the program read and its listing hold, with "
        "descriptions / without, added / text: %.2f; %.1f MiB added\n",
        held / static_cast<double>(m.text), held / 1048576.0);
  }
  const BenchResult* with = results.Find("BM_RedrawWithDescriptions");
  const BenchResult* without = results.Find("BM_RedrawWithoutDescriptions");
  if (with != nullptr && without != nullptr && without->real_ns > 0) {
    std::printf(
        "Not a target: a redraw of the middle with descriptions / without: "
        "%.2f; %.3f ms vs %.3f ms\n",
        with->real_ns / without->real_ns, with->real_ns / 1e6,
        without->real_ns / 1e6);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    ResultsReporter results;
    benchmark::RunSpecifiedBenchmarks(&results);
    std::fflush(stdout);
    PrintSummary(results);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "descriptions_bench: %s\n", error.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
