#pragma once

#include <cstdint>
#include <ostream>

namespace lz_tool {

// A one-line bar redrawn in place whenever the count of bytes done moves on; it never passes
// the total, so it shows 100 % once at most.
class ProgressBar {
 public:
  ProgressBar(std::ostream& out, std::int64_t total) : out_(out), total_(total) {}

  void Show(std::int64_t done);
  // Ends the line; the bar stays as it was last drawn.
  void Finish();

 private:
  void Draw();

  std::ostream& out_;
  std::int64_t total_;
  std::int64_t done_ = 0;
};

}  // namespace lz_tool
