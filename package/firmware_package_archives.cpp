#include <array>

#include "lz/lz_header.h"
#include "lz/lz_obj.h"
#include "package/firmware_package.h"
#include "package/image_check.h"
#include "package/intel_hex.h"
#include "package/tail_copy.h"
#include "package/temporary_files.h"
#include "platform/files.h"
#include "platform/windows_paths.h"

namespace package {
namespace {

// The size the archive promises for its content; nothing when the file is no archive.
std::optional<std::int64_t> PromisedSize(const std::string& archivePath) {
  platform::File archive = platform::File::OpenInput(archivePath);
  std::array<std::uint8_t, lz::LZHeaderSize> bytes{};
  if (archive.Read(bytes) != bytes.size()) return std::nullopt;
  const lz::TLZHeader header = lz::DecodeLZHeader(bytes);
  if (!lz::IsLZArchiveHeader(header)) return std::nullopt;
  return header.UncompressedSize;
}

}  // namespace

// The images the passes will flash, checked before any command reaches the modem: a damaged
// main image found only after the boot image has been flashed would leave the modem half
// upgraded. The log says nothing unless an image fails.
ArchiveOutcome FirmwarePackage::CheckPackageIntegrity(bool bootPass, bool mainPass) {
  std::optional<platform::File> program = platform::File::TryOpenInput(context_.ProgramFileName);
  if (!program) return FailIntegrity(ProgramFileUnreadable);
  const PackageSettings& settings = context_.state.settings;
  const PackageTail tail = TailOf(settings.BootLength, settings.MainLength);
  for (const auto& [wanted, piece] :
       {std::pair(bootPass, tail.boot), std::pair(mainPass, tail.main)}) {
    if (!wanted) continue;
    if (const std::optional<std::string_view> fault = PackedImageFault(*program, piece)) {
      return FailIntegrity(*fault);
    }
  }
  return ArchiveOutcome::Ready;
}

ArchiveOutcome FirmwarePackage::ExtractBootArchive() {
  const PackageSettings& settings = context_.state.settings;
  return ExtractArchive({BootArchiveFile, BootHexFile, ".  (1)"},
                        TailOf(settings.BootLength, settings.MainLength).boot);
}

ArchiveOutcome FirmwarePackage::ExtractMainArchive() {
  const PackageSettings& settings = context_.state.settings;
  return ExtractArchive({MainArchiveFile, MainHexFile, ".  (2)"},
                        TailOf(settings.BootLength, settings.MainLength).main);
}

ArchiveOutcome FirmwarePackage::ExpandBootArchive() {
  return ExpandArchive();
}

ArchiveOutcome FirmwarePackage::ExpandMainArchive() {
  return ExpandArchive();
}

ArchiveOutcome FirmwarePackage::ExtractArchive(const Pass& pass, const TailPiece& piece) {
  PassFiles& files = context_.state.pass;
  files.ArchiveFileName = platform::LocalPath(pass.archiveName);
  files.HexFileName = platform::LocalPath(pass.hexName);
  std::optional<platform::File> program = platform::File::TryOpenInput(context_.ProgramFileName);
  if (!program) return FailIntegrity(ProgramFileUnreadable);
  if (!piece.FitsIn(program->Size())) return FailIntegrity(PieceOutsideFile);
  context_.log.Add(text::msgIntegrityPassed, pass.passedSuffix);
  platform::File archive = platform::File::CreateOutput(files.ArchiveFileName);
  // A copy that fails half-way (a full disk) is not left behind.
  ScopedTemporaryFile copy(files.ArchiveFileName);
  CopyFromTail(*program, archive, piece.distanceFromEnd, ExactLength(piece.length));
  archive.Close();
  MarkTemporary(files.ArchiveFileName);
  copy.Keep();
  return ArchiveOutcome::Ready;
}

// The codec neither detects a damaged stream nor compares sizes, so the HEX file is checked
// here: a damaged package must never reach the modem. The archive copy goes however the step
// ends, and so does a HEX file the codec leaves half-written, so that a failure (a full disk)
// leaves nothing behind; a file that stood under the HEX name before is not this run's.
ArchiveOutcome FirmwarePackage::ExpandArchive() {
  PassFiles& files = context_.state.pass;
  const ScopedTemporaryFile archive(files.ArchiveFileName);
  const std::optional<std::int64_t> promisedSize = PromisedSize(files.ArchiveFileName);
  const bool hexNameFree = !platform::FileExists(files.HexFileName);
  try {
    lz::LZObj(files.ArchiveFileName, files.HexFileName).Decompress();
  } catch (...) {
    if (hexNameFree) RemoveTemporaryFile(files.HexFileName);
    throw;
  }
  MarkTemporary(files.HexFileName);
  const std::int64_t hexSize = platform::File::OpenInput(files.HexFileName).Size();
  std::optional<std::string_view> fault;
  if (hexSize != promisedSize) {
    fault = SizeMismatch;
  } else if (!IsWellFormedIntelHexFile(files.HexFileName)) {
    fault = NotIntelHex;
  }
  if (fault) {
    RemoveTemporaryFile(files.HexFileName);
    return FailIntegrity(*fault);
  }
  files.HexFileSize = static_cast<std::int32_t>(hexSize);
  return ArchiveOutcome::Ready;
}

ArchiveOutcome FirmwarePackage::FailIntegrity(std::string_view code) {
  context_.log.Add(text::msgIntegrityFailed, " " + std::string(code));
  return code == ProgramFileUnreadable ? ArchiveOutcome::ProgramFileUnreadable
                                       : ArchiveOutcome::PackageDamaged;
}

}  // namespace package
