#include <algorithm>

#include "package/firmware_package.h"
#include "package/package_trailer.h"
#include "package/tail_copy.h"
#include "package/temporary_files.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/windows_paths.h"

namespace package {

// The trailer goes through a copy whose size is checked before it is read; the copy is removed
// on every way out, a failed open included, but only once it is ours: a file under its name
// that could not be replaced stays as it was.
bool FirmwarePackage::ReadPackageTrailer() {
  const std::string copyPath = platform::LocalPath(TrailerTempFile);
  platform::File copy = platform::File::CreateOutput(copyPath);
  const ScopedTemporaryFile copyFile(copyPath);
  {
    std::optional<platform::File> program = platform::File::TryOpenInput(context_.ProgramFileName);
    if (!program) return false;
    // A file shorter than a trailer copies whole and fails the size check below.
    CopyFromTail(*program, copy, std::min<std::int64_t>(TrailerSize, program->Size()),
                 std::nullopt);
    copy.Close();
  }
  platform::File reread = platform::File::OpenInput(copyFile.Path());
  if (reread.Size() != TrailerSize) return false;
  TrailerBytes bytes{};
  if (reread.Read(bytes) != bytes.size()) return false;
  context_.state.TrailerBuffer = bytes;
  return true;
}

void FirmwarePackage::DecodePackageTrailer() {
  context_.state.info = DecodeTrailer(context_.state.TrailerBuffer);
}

void FirmwarePackage::ApplyPackageSettings() {
  const PackageInfo& info = context_.state.info;
  PackageSettings& settings = context_.state.settings;
  settings.BootLength = info.BootLength;
  settings.MainLength = info.MainLength;
  settings.BootModel = info.BootModel;
  settings.MainModel = info.MainModel;
  settings.ProductName = info.ProductName;
  settings.LanguageIndex = platform::RangeChecked<std::uint8_t>(info.Language + 1);
  if (settings.LanguageIndex == text::LanguageItalian) {
    context_.Label6.SetCaption("Tipi Di Modem Installato");
  }
}

void FirmwarePackage::LogPackageInfo() {
  for (const std::string& line : PackageInfoDump(context_.state.info))
    context_.log.Add(line);
}

}  // namespace package
