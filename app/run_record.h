#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace app {

// Where a run leaves its trace outside the window: diagnostics on standard error, and with
// --log, every event-log line, the port mapping, message boxes and the outcome appended to a
// file, each line time-stamped and written through at once.
class RunRecord {
 public:
  // errors: standard error in the program; logFile: empty for none. Throws std::runtime_error
  // when the log file cannot be opened for appending. A quiet record keeps its details off
  // standard error.
  RunRecord(std::ostream* errors, const std::string& logFile, bool quiet = false);

  // A line for standard error and the log file.
  void Diagnostic(const std::string& line);
  // A line worth knowing but not worth saying in a quiet run: the log file has it always.
  void Detail(const std::string& line);
  // A line of the window's event log (it reaches standard output by the event log itself).
  void EventLogLine(const std::string& line);
  // The text of a message box the program shows.
  void MessageBox(const std::string& text);
  void Outcome(int exitStatus, const std::string& meaning);

 private:
  void ToFile(const std::string& kind, const std::string& text);

  std::ostream* errors_;
  std::ofstream file_;
  bool quiet_;
};

// The stream the event log mirrors its lines to: each line goes on to standard output and,
// once complete, to the run's record.
class EventLogMirror : public std::streambuf {
 public:
  EventLogMirror(std::ostream& output, RunRecord& record) : output_(output), record_(record) {}

 protected:
  int overflow(int c) override;
  int sync() override;

 private:
  std::ostream& output_;
  RunRecord& record_;
  std::string line_;
};

// Now, as ISO 8601 in UTC with milliseconds: 2026-12-12T16:34:02.123Z.
std::string IsoTimestamp();

}  // namespace app
