/*
 * Splits names at the last '/', '\' or ':' and builds compressed names; each function finds the
 * name part with NamePartStart.
 */
#include "lz/lz_names.h"

namespace lz {
namespace {

constexpr std::string_view Separators = "/\\:";

std::size_t NamePartStart(std::string_view fileName) {
  const std::size_t last = fileName.find_last_of(Separators);
  // "C:\A\B.TXT" gives 5; "B.TXT", with no separator, gives 0.
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string ExtractFileName(std::string_view fileName) {
  return std::string(fileName.substr(NamePartStart(fileName)));
}

std::string ExtractFilePath(std::string_view fileName) {
  return std::string(fileName.substr(0, NamePartStart(fileName)));
}

std::string MakeCompressedName(std::string_view fileName) {
  const std::size_t dot = fileName.find_last_of('.');
  // A dot in the folder part is no extension: in "A.B\README" it lies before the name part.
  const bool hasExtension = dot != std::string_view::npos && dot >= NamePartStart(fileName);
  const std::size_t extensionStart = hasExtension ? dot : fileName.size();
  std::string extension(fileName.substr(extensionStart));
  // "README." gets "README.~" and "README" gets "README.~", while "X.T" becomes "X.~".
  if (extension.size() < 2) {
    extension = std::string(".") + CompressedNameMark;
  } else {
    extension.back() = CompressedNameMark;
  }
  return std::string(fileName.substr(0, extensionStart)) + extension;
}

}  // namespace lz
