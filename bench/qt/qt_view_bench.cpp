// The Qt view under a growing event log: appending lines to the main window's bound memo on the
// offscreen platform, as a long debug-mode transfer does line by line.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

#include "tests/qt/main_window_on_qt.h"

namespace {

void AppendLogLines(benchmark::State& state) {
  platform::MainWindowOnQt window;
  const auto lineCount = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int n = 0; n < lineCount; ++n)
      window.form1.Memo1.Add("Searching COM" + std::to_string(n % 4 + 1) + "... modem found.");
    state.PauseTiming();
    window.form1.Memo1.Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(AppendLogLines)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // No display needed: the widgets are real, their screen is not.
  char platformSwitch[] = "-platform";
  char platformName[] = "offscreen";
  char* qtArgv[] = {argv[0], platformSwitch, platformName, nullptr};
  int qtArgc = 3;
  QApplication qtApplication(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
