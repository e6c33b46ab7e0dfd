/*
 * Offers small server helpers and announces joins and leaves in chat. The two hash functions are
 * inverses of each other, and the protection helpers ask the server about single positions. The
 * player helpers resolve handles through get_player and treat a null result as no player.
 */
#include "builtin/game/misc.h"

#include <algorithm>

#include "builtin/game/vector.h"

namespace qv::builtin {

int64_t hash_node_position(Vec3s p) {
  // The offset makes each coordinate 0 to 65535, so they pack like digits in base 65536: a step in
  // x changes the hash by 1, in y by 65536 and in z by 4294967296.
  return (static_cast<int64_t>(p.z) + 32768) * 65536 * 65536 + (static_cast<int64_t>(p.y) + 32768) * 65536 +
         (static_cast<int64_t>(p.x) + 32768);
}

Vec3s get_position_from_hash(int64_t h) {
  // Peels the digits off in reverse, lowest first, so x, y, z must be read in this order.
  const int x = static_cast<int>(h % 65536) - 32768;
  h /= 65536;
  const int y = static_cast<int>(h % 65536) - 32768;
  h /= 65536;
  const int z = static_cast<int>(h % 65536) - 32768;
  return {x, y, z};
}

bool refuse_if_protected(Server& server, Vec3s pos, const std::string& name) {
  if (!server.is_protected(pos, name)) return false;
  server.record_protection_violation(pos, name);
  return true;
}

std::optional<Vec3s> is_area_protected(Server& server, Vec3s minp, Vec3s maxp, const std::string& name,
                                       int interval) {
  // The loops below only count upward, so the corners are put in order first.
  auto [lo, hi] = vec::sort_box(minp, maxp);
  if (interval <= 0) interval = 4;
  auto steps = [interval](int a, int b) {
    std::vector<int> v;
    for (int i = a; i < b; i += interval) v.push_back(i);
    // The far edge is always added: 0 to 10 by 4 checks 0, 4, 8 and 10, and a flat side checks its
    // one value once.
    v.push_back(b);
    return v;
  };
  for (int z : steps(lo.z, hi.z))
    for (int y : steps(lo.y, hi.y))
      for (int x : steps(lo.x, hi.x))
        if (server.is_protected({x, y, z}, name)) return Vec3s{x, y, z};
  return std::nullopt;
}

std::vector<std::string> get_connected_player_names(Server& server) {
  std::vector<std::string> out;
  for (ObjectHandle r : server.objects().get_connected_players())
    if (const PlayerObject* p = server.objects().get_player(r)) out.push_back(p->name());
  return out;
}

bool is_player(Server& server, ObjectHandle ref) { return server.objects().get_player(ref) != nullptr; }

std::string format_text(const char* text, const std::string& value) {
  std::string s(text);
  // Replaces the first marker only, so a value that itself contains "%s" is inserted as it stands.
  if (auto at = s.find("%s"); at != std::string::npos) s.replace(at, 2, value);
  return s;
}

void init_misc(ModContext& ctx) {
  Server& s = ctx.server();
  ctx.on(s.events().on_joinplayer, [](Server& srv, ObjectHandle player) {
    if (const PlayerObject* p = srv.objects().get_player(player)) srv.chat_send_all(format_text(kJoinedText, p->name()));
  });
  ctx.on(s.events().on_leaveplayer, [](Server& srv, ObjectHandle player, bool timed_out) {
    if (const PlayerObject* p = srv.objects().get_player(player))
      srv.chat_send_all(format_text(timed_out ? kTimedOutText : kLeftText, p->name()));
  });
}

}  // namespace qv::builtin
