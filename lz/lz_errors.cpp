/*
 * Builds the codec's exceptions, each pairing a message number from lz_errors.h with its English
 * text; callers throw what these return.
 */
#include "lz/lz_errors.h"

namespace lz {

EVarkoLZError LZInitialisationFailed() {
  return EVarkoLZError(MsgLZInitialisationFailed, "LZ-Initialisation failed");
}

EVarkoLZCompress InvalidLZParameters() {
  return EVarkoLZCompress(MsgInvalidParameters, "Invalid parameters to LZ function");
}

// The message carries the expanded input name.
EVarkoLZCompress SameInputAndOutput(const std::string& inFileName) {
  return EVarkoLZCompress(MsgSameInputAndOutput,
                          "File " + inFileName + " specified for both Input and Output");
}

EVarkoLZCompress WrongCompressedFile(const std::string& storedName) {
  return EVarkoLZCompress(MsgWrongCompressedFile, "Wrong compressed file: " + storedName);
}

}  // namespace lz
