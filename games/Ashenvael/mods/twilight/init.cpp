// The twilight flag and its command.
#include "games/Ashenvael/mods/twilight/twilight.h"

namespace ashenvael::twilight {

// Keeps one twilight flag in the server's state and lets the /twilight command switch it. The
// command goes through the setter, which stores the flag and then passes the matching weather kind
// to the hook.
bool twilight_mode(qv::Server& server) { return server.state<State>().twilight_mode; }

void set_twilight_mode(qv::Server& server, bool on) {
  State& st = server.state<State>();
  st.twilight_mode = on;
  // The flag is stored first, so a hook that reads it sees the new value. Calling an empty
  // std::function throws, hence the test.
  if (st.set_weather) st.set_weather(server, on ? "twilight" : "none");
}

void init(qv::ModContext& ctx) {
  ctx.registry().register_chatcommand(
      "twilight", {.params = "on|off",
                   .description = "Switch the twilight on or off",
                   .privs = {"server"},
                   .func = [](qv::Server& s, const std::string&, const std::string& param) -> std::pair<bool, std::string> {
                     if (param != "on" && param != "off") return {false, "Usage: /twilight on|off"};
                     set_twilight_mode(s, param == "on");
                     return {true, param == "on" ? "Twilight is on." : "Twilight is off."};
                   }});
}

}  // namespace ashenvael::twilight
