#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Whole lines out of a stream that arrives in pieces: a piece may end inside a line, and a
// line is given out only once its end has come.
class LineAssembler {
 public:
  // The lines this piece completes, without their line ends.
  std::vector<std::string> Add(std::string_view piece);
  // Once the stream has ended: its last line when that had no line end.
  std::optional<std::string> Rest();

 private:
  std::string partial_;
};

}  // namespace app
