/*
 * Turns command text into words, node positions and form fields, and works out what the player is
 * looking at. The parsers answer bad input with nullopt and print nothing, which leaves the usage
 * line to the calling command. Relative positions count from the node of the player's feet,
 * whereas pointing starts at the eye. Code that needs a player can go through with_player, which
 * refuses the command when there is none.
 */
#include "app/console_util.h"

#include "app/args.h"
#include "engine/core/text.h"
#include "engine/world/map.h"

namespace qv::app {

namespace {

// With base 10, "~" gives 10, "~-3" gives 7 and "5" gives 5.
std::optional<int> read_coord(const std::string& w, int base) {
  if (w.empty() || w[0] != '~') {
    auto v = parse_int(w, kWorldMin, kWorldMax);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
  }
  if (w.size() == 1) return base;
  auto d = parse_int(w.substr(1), kWorldMin, kWorldMax);
  // The offset can be in range while the sum is not, so the sum is checked too, before it is
  // narrowed to int.
  if (!d || base + *d < kWorldMin || base + *d > kWorldMax) return std::nullopt;
  return base + static_cast<int>(*d);
}


}  // namespace

std::vector<std::string> words(const std::string& param) { return split(param, ' ', true); }

std::optional<std::vector<std::string>> quoted_words(const std::string& param) {
  std::vector<std::string> out;
  std::string cur;
  bool in_word = false, quoted = false;
  for (size_t i = 0; i < param.size(); ++i) {
    const char c = param[i];
    if (quoted) {
      // Inside quotes a backslash before any other character is kept as it is.
      if (c == '\\' && i + 1 < param.size() && (param[i + 1] == '"' || param[i + 1] == '\\')) {
        cur += param[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      // Marking the word as begun here lets "" yield an empty word instead of being dropped.
      quoted = in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) out.push_back(cur);
      cur.clear();
      in_word = false;
    } else {
      cur += c;
      in_word = true;
    }
  }
  if (quoted) return std::nullopt;
  if (in_word) out.push_back(cur);
  return out;
}

std::optional<FormFields> field_assignments(const std::vector<std::string>& w, size_t from) {
  FormFields out;
  for (size_t k = from; k < w.size(); ++k) {
    size_t eq = w[k].find('=');
    // The first "=" splits the word: "a=b=c" gives field a the value "b=c", and "a=" an empty
    // value. A repeated name keeps its last value.
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    out[w[k].substr(0, eq)] = w[k].substr(eq + 1);
  }
  return out;
}

std::optional<Vec3s> read_pos(PlaySession& s, const std::vector<std::string>& w, size_t at) {
  if (w.size() < at + 3) return std::nullopt;
  Vec3s base;
  // The player is needed only as the base for "~"; plain numbers are read without one.
  if (PlayerObject* p = s.player()) base = round_to_node(p->get_pos());
  auto x = read_coord(w[at], base.x), y = read_coord(w[at + 1], base.y), z = read_coord(w[at + 2], base.z);
  if (!x || !y || !z) return std::nullopt;
  return Vec3s{*x, *y, *z};
}

Result with_player(PlaySession& s, const std::function<Result(PlayerObject&)>& fn) {
  PlayerObject* p = s.player();
  if (!p) return refused("the player is not in the game");
  return fn(*p);
}

Vec3f eye_of(const PlayerObject& p) { return p.get_pos() + Vec3f{0, p.eye_height(), 0}; }

std::string node_name(PlaySession& s, Vec3s p) { return s.server().node_info(p).name; }

PointedThing pointed_thing(PlaySession& s, const PlayerObject& p) {
  const ItemDef* def = p.get_wielded_item().get_definition(s.server().registry());
  const float range = s.server().registry().reach_of(p.get_wielded_item().name);
  const bool liquids = def && def->liquids_pointable;
  const Vec3f eye = eye_of(p);
  for (const auto& hit : s.server().objects().raycast(s.server().map(), eye, eye + p.get_look_dir() * range, true, liquids)) {
    // The ray starts at the player's own eye, so the player can be among the hits; the next hit is
    // taken instead.
    if (hit.thing.type == PointedThing::Type::Object && hit.thing.ref == p.ref()) continue;
    return hit.thing;
  }
  return {};
}

std::string describe_pointed(PlaySession& s, const PointedThing& pt) {
  switch (pt.type) {
    case PointedThing::Type::Node:
      return node_name(s, pt.under) + " at " + to_string(pt.under);
    case PointedThing::Type::Object: {
      const ServerObject* o = s.server().objects().get(pt.ref);
      // An id that no longer resolves still gets a description.
      std::string what = !o                ? std::string("an object")
                         : o->is_player() ? "player " + static_cast<const PlayerObject*>(o)->name()
                                          : static_cast<const EntityObject*>(o)->name();
      return "object " + std::to_string(pt.ref.id) + " (" + what + ")";
    }
    case PointedThing::Type::Nothing:
      break;
  }
  return "nothing";
}

}  // namespace qv::app
