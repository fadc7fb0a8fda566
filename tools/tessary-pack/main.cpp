/*
 * Runs the packager on the arguments after the program name, with the default base candidates, and
 * returns its exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/tessary-pack/default_base.h"
#include "tools/tessary-pack/pack_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return tessary_pack::RunPackCommand(args, {tessary_pack::DefaultBaseCandidates()}, std::cout,
                                      std::cerr);
}
