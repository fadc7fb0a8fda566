/*
 * Thin wrappers over the platform file layer that mark a temporary file read-only and hidden, and
 * delete it.
 */
#include "package/temporary_files.h"

#include "platform/files.h"

namespace package {

void MarkTemporary(const std::string& path) {
  platform::SetFileAttributes(path, platform::AttributeReadOnly | platform::AttributeHidden);
}

bool RemoveTemporaryFile(const std::string& path) {
  return platform::DeleteFile(path);
}

}  // namespace package
