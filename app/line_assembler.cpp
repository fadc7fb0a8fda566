/*
 * Splits a stream that arrives in pieces into lines: Add cuts at each '\n' and carries the
 * unfinished tail in partial_ to the next call, and Rest hands that tail over at stream end.
 */
#include "app/line_assembler.h"

namespace app {

std::vector<std::string> LineAssembler::Add(std::string_view piece) {
  std::vector<std::string> lines;
  for (std::size_t end; (end = piece.find('\n')) != std::string_view::npos;) {
    partial_.append(piece.substr(0, end));
    lines.push_back(std::move(partial_));
    // The string was moved from, so its contents are unspecified; clearing it makes it empty
    // before the next line is built.
    partial_.clear();
    piece.remove_prefix(end + 1);
  }
  partial_.append(piece);
  return lines;
}

std::optional<std::string> LineAssembler::Rest() {
  if (partial_.empty()) return std::nullopt;
  std::string rest = std::move(partial_);
  partial_.clear();
  return rest;
}

}  // namespace app
