#pragma once

#include <string>

#include "lz/lz_header.h"

namespace lz_tool {

// Archives store names in code page 1252, this system names its files in UTF-8; the tool
// converts between the two where names leave or enter an archive.

// The compressed name of a file (README.TXT gives README.TX~): the mark takes the place of the
// extension's last character, however many bytes that character has.
std::string CompressedFileName(const std::string& fileName);

// The name an archive stores, as a file name of this system.
std::string StoredFileName(const lz::TLZHeader& header);

// Makes the archive store the code-page form of fileName's own name, cut to 12 characters;
// the codec stores the bytes of the name it was given.
void StoreCodePageName(const std::string& archive, const std::string& fileName);

}  // namespace lz_tool
