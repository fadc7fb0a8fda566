#pragma once

#include <cstdint>
#include <string_view>

#include "package/archive_outcome.h"
#include "package/package_context.h"
#include "package/package_tail.h"

namespace package {

// The firmware package carried at the end of the program file: reading its trailer, taking
// the images out for the two flash passes, and the fatal rejection with the alert sound.
class FirmwarePackage {
 public:
  explicit FirmwarePackage(PackageContext context) : context_(std::move(context)) {}

  // Trailer, read at start-up. ReadPackageTrailer is true when exactly TrailerSize bytes were
  // read; otherwise TrailerBuffer keeps what it held.
  bool ReadPackageTrailer();
  void DecodePackageTrailer();
  void ApplyPackageSettings();
  void LogPackageInfo();

  // The images of the passes that will run, expanded and checked as Expand checks them, without
  // writing a file; a failure is logged with its code.
  [[nodiscard]] ArchiveOutcome CheckPackageIntegrity(bool bootPass, bool mainPass);

  // Images: Extract copies the pass's archive out of the program file, Expand turns it into
  // the pass's HEX file.
  [[nodiscard]] ArchiveOutcome ExtractBootArchive();
  [[nodiscard]] ArchiveOutcome ExtractMainArchive();
  [[nodiscard]] ArchiveOutcome ExpandBootArchive();
  [[nodiscard]] ArchiveOutcome ExpandMainArchive();

  // Alert and rejection. ExtractAlertSound is false when it wrote no sound file.
  bool ExtractAlertSound();
  void RejectUtility();

  void DeleteTemporaryFiles();

 private:
  struct Pass {
    std::string_view archiveName;
    std::string_view hexName;
    std::string_view passedSuffix;
  };

  ArchiveOutcome ExtractArchive(const Pass& pass, const TailPiece& piece);
  ArchiveOutcome ExpandArchive();
  ArchiveOutcome FailIntegrity(std::string_view code);
  // True when it wrote the sound file, whether or not it could be played.
  bool StartAlertSound();

  PackageContext context_;
};

}  // namespace package
