// ServerLink: what a player's client sends to the server. The client environment knows no
// Server; the application (or the test server) implements this for one connected player.
#pragma once

#include <string>

#include "engine/forms/input.h"

namespace qv {

class ServerLink {
 public:
  virtual ~ServerLink() = default;
  // A chat line or a "/" command, as typed.
  virtual void send_chat(const std::string& text) = 0;
  // Input of a form that the server showed.
  virtual void send_fields(const std::string& formname, const FormFields& fields) = 0;
  // The respawn request: 1 plain respawn, 2 revive.
  virtual void send_respawn(int mode) = 0;
};

}  // namespace qv
