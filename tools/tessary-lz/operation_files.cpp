/*
 * Resolves the files for compress or expand and reads the input's archive header and size.
 * Compress names the output after the input. Expand falls back to the compressed name of a missing
 * input and checks that the archive found there holds the named file. It then places the stored
 * name in the input's directory as the output, refusing an output that would be the input itself.
 */
#include "tools/tessary-lz/operation_files.h"

#include "lz/lz_errors.h"
#include "lz/lz_file_info.h"
#include "lz/lz_names.h"
#include "platform/files.h"
#include "tools/tessary-lz/archive_names.h"

namespace lz_tool {
namespace {

void Inspect(OperationFiles& files) {
  platform::File input = platform::File::OpenInput(files.input);
  lz::TLZHeader header;
  // When the input is not an archive, header stays empty; the size is read either way.
  if (lz::ReadLZHeader(input, header)) files.header = header;
  files.inputSize = input.Size();
}

// The name the input stands for when it is expanded; a plain file stands for itself.
std::string StoredName(const OperationFiles& files) {
  return files.header ? StoredFileName(*files.header) : files.input;
}

}  // namespace

OperationFiles ResolveOperationFiles(const CommandLine& line) {
  OperationFiles files;
  files.input = line.input;
  files.output = line.output;
  if (line.command == Command::Compress) {
    Inspect(files);
    if (files.output.empty()) files.output = CompressedFileName(files.input);
    return files;
  }
  if (!platform::FileExists(files.input)) {
    files.input = CompressedFileName(line.input);
    Inspect(files);
    const std::string stored = StoredName(files);
    if (!platform::SameFileName(lz::ExtractFileName(stored), lz::ExtractFileName(line.input))) {
      throw lz::WrongCompressedFile(stored);
    }
  } else {
    Inspect(files);
  }
  if (files.output.empty()) {
    const std::string stored = lz::ExtractFileName(StoredName(files));
    // Returning with an empty output makes RunCodec report that there is nothing to expand.
    if (stored.empty()) return files;
    const std::string input = platform::ExpandFileName(files.input);
    if (platform::SameFileName(lz::ExtractFileName(input), stored)) {
      throw lz::SameInputAndOutput(input);
    }
    files.output = lz::ExtractFilePath(input) + stored;
  }
  return files;
}

}  // namespace lz_tool
