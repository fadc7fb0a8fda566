/*
 * Lays out the tail from its end. With lengths 9387 and 245807 the main piece starts 246000 bytes
 * back, boot 255387 and sound 283345.
 */
#include "package/package_tail.h"

#include "package/package_state.h"

namespace package {

PackageTail TailOf(std::int32_t bootLength, std::int32_t mainLength) {
  PackageTail tail;
  tail.trailer = {TrailerSize, TrailerSize};
  tail.main = {tail.trailer.distanceFromEnd + mainLength, mainLength};
  tail.boot = {tail.main.distanceFromEnd + bootLength, bootLength};
  tail.sound = {tail.boot.distanceFromEnd + SoundLength, SoundLength};
  return tail;
}

}  // namespace package
