#include "app/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

struct LineCase {
  TransferProgress progress;
  std::string line;
};

class ProgressLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLine, SaysWhereTheTransferStands) {
  EXPECT_EQ(FormatProgress(GetParam().progress), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgressLine,
    ::testing::Values(
        // Before the second report there is no rate to go by.
        LineCase{{.image = 1, .images = 2, .sent = 2048, .total = 9000},
                 "image 1/2: 2048 of 9000 bytes (22%), -- KB/s, --:-- left"},
        // 90 000 bytes left at 11 520 bytes/s: 7.8 s, shown as a whole 8.
        LineCase{
            {.image = 2, .images = 2, .sent = 110'000, .total = 200'000, .bytesPerSecond = 11'520},
            "image 2/2: 110000 of 200000 bytes (55%), 11.5 KB/s, 0:08 left"},
        LineCase{{.sent = 1000, .total = 700'000, .bytesPerSecond = 5000},
                 "image 1/1: 1000 of 700000 bytes (0%), 5.0 KB/s, 2:20 left"},
        LineCase{{.sent = 4096, .total = 4096, .bytesPerSecond = 11'000},
                 "image 1/1: 4096 of 4096 bytes (100%), 11.0 KB/s, 0:00 left"},
        // A gauge that says more than the file holds still shows 100 % at most.
        LineCase{{.sent = 5000, .total = 4096, .bytesPerSecond = 11'000},
                 "image 1/1: 5000 of 4096 bytes (100%), 11.0 KB/s, 0:00 left"}));

TEST(ProgressLine, TenthsDoneCountsWholeTenths) {
  const struct {
    std::int64_t sent, total;
    int tenths;
  } cases[] = {{0, 1000, 0},     {99, 1000, 0},    {100, 1000, 1}, {999, 1000, 9},
               {1000, 1000, 10}, {1200, 1000, 10}, {0, 0, 10}};
  for (const auto& c : cases)
    EXPECT_EQ(TenthsDone(c.sent, c.total), c.tenths) << c.sent << " of " << c.total;
}

}  // namespace
}  // namespace app
