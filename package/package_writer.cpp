#include "package/package_writer.h"

#include <array>
#include <filesystem>
#include <optional>
#include <span>

#include "lz/lz_file_info.h"
#include "lz/lz_names.h"
#include "lz/lz_obj.h"
#include "package/alert_sound.h"
#include "package/intel_hex.h"
#include "package/package_file.h"
#include "package/package_trailer.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/pending_file.h"
#include "text/cp1252.h"

namespace package {
namespace {

namespace fs = std::filesystem;

// Runs step, turning a file failure into an error about input that names the file; the files
// in the making beside the output are the output to whoever reads the message.
template <typename Step>
auto Attempt(PackageInput input, const std::string& outFile, Step step) {
  try {
    return step();
  } catch (const platform::EInOutError& error) {
    const bool inTheMaking = platform::IsPendingFileFor(error.Path(), outFile);
    throw PackageInputError(input,
                            inTheMaking ? error.Message() + ": " + outFile : error.NamingTheFile());
  } catch (const platform::Exception& error) {
    throw PackageInputError(input, error.Message());
  } catch (const fs::filesystem_error& error) {
    throw PackageInputError(input, error.code().message() + ": " + outFile);
  }
}

// The pieces are made beside the output, so that the final rename stays on one file system;
// none of them outlives the run, whatever ends it.
platform::PendingFile PendingBeside(const std::string& outFile) {
  try {
    return platform::PendingFile(outFile);
  } catch (const platform::EInOutError& error) {
    throw PackageInputError(PackageInput::Output, error.NamingTheFile());
  }
}

void CheckBase(const std::string& path, const std::string& outFile) {
  const bool packaged =
      Attempt(PackageInput::Base, outFile, [&] { return ReadPackageFile(path).has_value(); });
  if (packaged) {
    throw PackageInputError(PackageInput::Base, path + " already carries a firmware package");
  }
}

void CheckHex(PackageInput input, const std::string& path, const std::string& outFile) {
  const std::optional<IntelHexFault> fault =
      Attempt(input, outFile, [&] { return FindIntelHexFault(path); });
  if (fault) {
    throw PackageInputError(input, path + " line " + std::to_string(fault->line) + ": " +
                                       fault->reason + " (not well-formed Intel HEX)");
  }
}

// The archive's size; the archive stores the HEX file's own name, in the code page.
std::int32_t Compress(PackageInput input, const std::string& hexPath,
                      const std::string& archivePath, const std::string& outFile) {
  return Attempt(input, outFile, [&] {
    const std::int32_t length = lz::LZObj(hexPath, archivePath).Compress();
    lz::RewriteStoredName(archivePath, text::FileNameToCodePage(lz::ExtractFileName(hexPath)));
    return length;
  });
}

// The package format allows no other boot archive: a utility copies it out of its file by a
// rule made for these lengths.
void CheckBootLength(const std::string& hexPath, std::int32_t archiveLength) {
  if (archiveLength >= MinBootLength && archiveLength <= MaxBootLength) return;
  throw PackageInputError(PackageInput::BootHex,
                          "the archive of " + hexPath + " is " + std::to_string(archiveLength) +
                              " bytes; a boot archive must be " + std::to_string(MinBootLength) +
                              ".." + std::to_string(MaxBootLength) + " bytes");
}

void Append(platform::File& out, const std::string& path) {
  platform::File in = platform::File::OpenInput(path);
  std::array<std::uint8_t, 32768> block{};
  while (const std::size_t got = in.Read(block))
    out.Write(std::span(block).first(got));
}

}  // namespace

PackageInfo WritePackage(const PackageRequest& request, const std::string& outFile) {
  if (!IsAlertSound(request.sound)) {
    throw PackageInputError(PackageInput::Sound, "not a RIFF WAVE file of exactly " +
                                                     std::to_string(SoundLength) + " bytes");
  }
  // Made first: it refuses an output that is no file to replace before any work is done.
  platform::PendingFile package = PendingBeside(outFile);
  CheckBase(request.baseFile, outFile);
  CheckHex(PackageInput::MainHex, request.mainHexFile, outFile);
  if (request.bootHexFile) CheckHex(PackageInput::BootHex, *request.bootHexFile, outFile);

  const platform::PendingFile bootArchive = PendingBeside(outFile);
  const platform::PendingFile mainArchive = PendingBeside(outFile);
  PackageInfo info = request.info;
  info.BootLength = 0;
  if (request.bootHexFile) {
    info.BootLength =
        Compress(PackageInput::BootHex, *request.bootHexFile, bootArchive.Path(), outFile);
    CheckBootLength(*request.bootHexFile, info.BootLength);
  }
  info.MainLength =
      Compress(PackageInput::MainHex, request.mainHexFile, mainArchive.Path(), outFile);
  const TrailerBytes trailer = EncodeTrailer(info);

  Attempt(PackageInput::Output, outFile, [&] {
    platform::File out = platform::File::CreateOutput(package.Path());
    Append(out, request.baseFile);
    out.Write(request.sound);
    if (request.bootHexFile) Append(out, bootArchive.Path());
    Append(out, mainArchive.Path());
    out.Write(trailer);
    out.Close();
    fs::permissions(package.Path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    package.Commit();
  });
  return info;
}

}  // namespace package
