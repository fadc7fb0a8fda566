#pragma once

#include <cstdint>

namespace app {

// The steps of the step machine by the number CurrentStep holds for them. Any other number
// makes a tick do nothing.
enum class Step : std::uint16_t {
  StartUp = 0,
  ProbeCom1 = 1,
  ProbeCom2 = 2,
  ProbeCom3 = 3,
  ProbeCom4 = 4,
  SummariseDiscovery = 5,
  WaitForUser = 20,
  BeginFlashing = 21,
  ExtractBootArchive = 22,
  ExpandBootArchive = 24,
  PrepareBootPass = 25,
  TransferBootImage = 30,
  JudgeBootPass = 40,
  EndBootPass = 50,
  ExtractMainArchive = 52,
  ExpandMainArchive = 54,
  PrepareMainPass = 55,
  TransferMainImage = 60,
  JudgeMainPass = 70,
  Finish = 90,
  Fail = 95,
  End = 99,
};

constexpr std::uint16_t StepNumber(Step step) {
  return static_cast<std::uint16_t>(step);
}

// The probe of COM n is step n, and the step after it n + 1: the next port's probe, or the
// summary after COM4.
constexpr Step StepAfterProbe(std::uint8_t portNumber) {
  return static_cast<Step>(portNumber + 1);
}
static_assert(StepAfterProbe(1) == Step::ProbeCom2);
static_assert(StepAfterProbe(4) == Step::SummariseDiscovery);

}  // namespace app
