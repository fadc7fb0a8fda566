/*
 * Keeps a run's trace in two places: standard error for diagnostics, details and message boxes,
 * and, when a log file was named, an appended file where every line is stamped and tagged with its
 * kind. EventLogMirror passes each character on to its output stream and hands each completed line
 * to the record. Lines reach the file only through ToFile, which flushes after every call.
 */
#include "app/run_record.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <stdexcept>

namespace app {

std::string IsoTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // The stamp uses the same instant as the milliseconds, so seconds and fraction always agree:
  // 1234567 ms since the epoch gives seconds 1234 and ".567".
  const std::tm utc = *std::gmtime(&seconds);  // one thread: the shared result is ours
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  return text;
}

RunRecord::RunRecord(std::ostream* errors, const std::string& logFile, bool quiet)
    : errors_(errors), quiet_(quiet) {
  if (logFile.empty()) return;
  // Opened for appending, so earlier runs' lines stay in the file; binary, so '\n' is written as
  // it stands.
  file_.open(logFile, std::ios::out | std::ios::app | std::ios::binary);
  if (!file_) throw std::runtime_error("cannot append to " + logFile);
}

void RunRecord::Diagnostic(const std::string& line) {
  if (errors_) *errors_ << line << std::endl;
  ToFile("note", line);
}

void RunRecord::Detail(const std::string& line) {
  // Quiet runs drop this line from standard error only; the file still gets it.
  if (errors_ && !quiet_) *errors_ << line << std::endl;
  ToFile("note", line);
}

void RunRecord::EventLogLine(const std::string& line) {
  ToFile("log", line);
}

void RunRecord::MessageBox(const std::string& text) {
  if (errors_) *errors_ << text << std::endl;
  ToFile("box", text);
}

void RunRecord::Outcome(int exitStatus, const std::string& meaning) {
  ToFile("exit", std::to_string(exitStatus) + " " + meaning);
}

// One write per line, flushed, so that a program that dies loses nothing it had recorded.
void RunRecord::ToFile(const std::string& kind, const std::string& text) {
  if (!file_.is_open()) return;
  // Text with several lines gets one stamped entry per line: "a\nb" becomes two "note:" lines,
  // "a\n" one, and empty text none.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    file_ << IsoTimestamp() << ' ' << kind << ": " << line << '\n';
  }
  file_.flush();
}

int EventLogMirror::overflow(int c) {
  // With no put area set up, every character comes through overflow; end-of-file is not a
  // character, so it is answered as success without being stored.
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  output_.put(static_cast<char>(c));
  // The newline goes to the output but not into line_, so the record gets the line without it. A
  // final line with no newline stays held and never reaches the record.
  if (c == '\n') {
    record_.EventLogLine(line_);
    line_.clear();
  } else {
    line_ += static_cast<char>(c);
  }
  return c;
}

int EventLogMirror::sync() {
  // Only the output needs flushing; the record's file is flushed by each ToFile.
  output_.flush();
  return 0;
}

}  // namespace app
