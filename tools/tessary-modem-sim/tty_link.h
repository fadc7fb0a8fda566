#pragma once

#include <string>

namespace tessary_modem_sim {

// A symlink to the simulator's terminal, there for as long as the simulator serves. Nothing
// but a symlink is ever replaced, and not one that leads to a terminal still in use: that is
// most likely another simulator, whose users would silently talk to this one.
class TtyLink {
 public:
  // Throws platform::Exception when path is something other than a symlink, leads to a
  // device that is there, or cannot be made.
  TtyLink(std::string path, std::string tty);
  // Removes the link, unless someone has put another in its place meanwhile.
  ~TtyLink();
  TtyLink(const TtyLink&) = delete;
  TtyLink& operator=(const TtyLink&) = delete;

 private:
  std::string path_;
  std::string tty_;
};

}  // namespace tessary_modem_sim
