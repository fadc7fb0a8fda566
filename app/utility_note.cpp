// The note that tells tessary-flash's image from any other executable (see
// package/executable_image.h). Linked into the utility itself, never into a library: only the
// utility's image may carry it.

#include <cstdint>

#include "package/executable_image.h"

namespace {

struct UtilityNote {
  std::uint32_t nameSize = sizeof package::UtilityNoteName;
  std::uint32_t descriptionSize = sizeof package::UtilityNoteDescription;
  std::uint32_t type = package::UtilityNoteType;
  char name[8] = "Tessary";
  char description[16] = "tessary-flash";
};
static_assert(sizeof package::UtilityNoteName <= sizeof UtilityNote::name);
static_assert(sizeof package::UtilityNoteDescription <= sizeof UtilityNote::description);

// A section named .note.* is a note section, which the linker puts in a note segment.
[[gnu::used, gnu::section(".note.tessary-flash")]] alignas(4) const UtilityNote Note{};

}  // namespace
