// What players do with the animals: milking, shearing, dyeing, the lava orb and the rune, and the
// cucco laying eggs.
#include "builtin/game/item_entity.h"
#include "games/Ashenvael/mods/mobs_animal/internal.h"

namespace ashenvael::mobs_animal {

namespace {

constexpr const char* kLaySound = "default_place_node_hard";

bool creative(qv::Server& s) { return s.state<mobs::MobsState>().creative; }

// Edits a copy of the properties and sets it back whole; an empty mesh name keeps the present
// mesh.
void show(mobs::Mob& m, const std::string& texture, const std::string& mesh = "") {
  qv::ObjectProperties p = m.object.properties();
  p.textures = {texture};
  if (!mesh.empty()) p.mesh = mesh;
  m.object.set_properties(p);
}

// The pointer leads into the static colour list and stays valid; an unknown key gives null, which
// makes dye stop before anything changes.
const SheepColour* colour_of(const std::string& key) {
  for (const SheepColour& c : sheep_colours())
    if (key == c.key) return &c;
  return nullptr;
}

void shear(mobs::Mob& m, qv::PlayerObject& p, qv::ItemStack shears, const SheepColour& c) {
  qv::Server& s = m.server;
  // The white wool node stands for wool as a whole: without it no colour can be sheared. Unlike
  // dye, this does not ask who owns the sheep.
  if (m.self.is_gotten() || m.self.is_child() || !s.registry().node_def("wool:white")) return;
  m.self.gotten = true;
  auto& rng = s.random();
  const int count = static_cast<int>(rng.random(1, 3));
  qv::ObjectHandle wool = qv::builtin::spawn_item_entity(s, m.pos(), qv::ItemStack(std::string("wool:") + c.key, count));
  if (qv::ServerObject* o = s.objects().get(wool))
    o->set_velocity({static_cast<float>(rng.random(-1, 1)), 5, static_cast<float>(rng.random(-1, 1))});
  s.wear_tool(p.ref(), shears, 650);
  // shears is a copy of the held stack, so the wear would be lost if it were not put back in the
  // hand.
  p.set_wielded_item(shears);
  show(m, "mobs_sheep_shaved.png", "mobs_sheep_shaved.b3d");
}

// A new sheep of the dye's colour, owned by the player, takes this one's place.
void dye(mobs::Mob& m, qv::PlayerObject& p, qv::ItemStack dye_stack) {
  qv::Server& s = m.server;
  if (m.self.is_gotten() || m.self.is_child() || !m.self.is_tamed() || m.self.get_owner() != p.name()) return;
  // The part after the colon is the colour key: "dye:dark_green" gives "dark_green".
  const std::string key = dye_stack.name.substr(dye_stack.name.find(':') + 1);
  const SheepColour* c = colour_of(key);
  if (!c) return;
  const qv::Vec3f at = m.pos();
  qv::ObjectHandle fresh = s.objects().add_entity(s, at, std::string("mobs_animal:sheep_") + c->key);
  auto made = mobs::get_mob(s, fresh);
  if (!made) {
    // An object that is not a mob is cleared away again; the old sheep stays and no dye is spent.
    if (fresh) s.objects().remove(fresh);
    return;
  }
  made->self.owner = p.name();
  made->self.tamed = true;
  // Removed only once the replacement exists. Only the owner and the tamed state are carried over
  // to it.
  s.objects().remove(m.ref);
  if (!creative(s)) {
    dye_stack.take_item(1);
    p.set_wielded_item(dye_stack);
  }
}

}  // namespace

void bunny_rightclick(mobs::Mob& m, qv::ObjectHandle clicker) {
  if (mobs::feed_tame(m, clicker, 4, true, true)) return;
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p) return;
  qv::ItemStack w = p->get_wielded_item();
  if (w.name == kLavaOrb) {
    if (!creative(m.server)) {
      w.take_item(1);
      p->set_wielded_item(w);
    }
    show(m, "mobs_bunny_evil.png");
    // Changes this one bunny, not its registered kind.
    m.self.type = "monster";
    return;
  }
  mobs::capture_mob(m, clicker, 30, 50, 80, false);
}

void cow_rightclick(mobs::Mob& m, qv::ObjectHandle clicker) {
  if (mobs::feed_tame(m, clicker, 8, true, true)) return;
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p) return;
  qv::ItemStack w = p->get_wielded_item();
  if (w.name == kEmptyBucket) {
    if (m.self.is_child()) return;
    if (m.self.is_gotten()) {
      m.server.chat_send_player(p->name(), mobs::intllib("Cow already milked!"));
      return;
    }
    w.take_item(1);
    // The bucket leaves the hand before room is checked, so a last bucket frees its slot for the
    // milk. Setting the hand afterwards could overwrite milk placed in that slot.
    p->set_wielded_item(w);
    qv::Registry& reg = m.server.registry();
    const qv::ItemStack milk(kBucketMilk);
    if (p->inventory().room_for_item(reg, "main", milk))
      p->inventory().add_item(reg, "main", milk);
    else
      qv::builtin::spawn_item_entity(m.server, m.pos() + qv::Vec3f{0, 0.5f, 0}, milk);
    m.self.gotten = true;
    return;
  }
  mobs::capture_mob(m, clicker, 0, 5, 60, false);
}

void sheep_rightclick(mobs::Mob& m, qv::ObjectHandle clicker, const SheepColour& colour) {
  if (mobs::feed_tame(m, clicker, 8, true, true)) {
    // Feeding restores the woolly look only if the sheep no longer counts as shorn by then.
    if (!m.self.is_gotten()) show(m, sheep_texture(colour), "mobs_sheep.b3d");
    return;
  }
  qv::PlayerObject* p = m.server.objects().get_player(clicker);
  if (!p) return;
  qv::ItemStack w = p->get_wielded_item();
  // Returning here ends the click even when shear refuses, so shears never lead on to capture.
  if (w.name == mobs::kShears) return shear(m, *p, w, colour);
  if (w.name.find("dye:") != std::string::npos) return dye(m, *p, w);
  mobs::capture_mob(m, clicker, 0, 5, 60, false);
}

void penguin_rightclick(mobs::Mob& m, qv::ObjectHandle clicker) {
  if (mobs::feed_tame(m, clicker, 4, false, true)) return;
  // Protection is tried before capture, and a true answer ends the click.
  if (mobs::protect(m, clicker)) return;
  mobs::capture_mob(m, clicker, 5, 50, 80, false);
}

bool cucco_lays(mobs::Mob& m, float) {
  // Chicks never draw a number; a grown cucco lays on average once in 5000 calls.
  if (m.self.is_child() || m.server.random().random(1, 5000) != 1) return true;
  const qv::Vec3f at = m.pos();
  qv::builtin::spawn_item_entity(m.server, at, qv::ItemStack(kEgg));
  m.server.objects().sound_play({kLaySound, 1.0f}, {.pos = at, .gain = 1.0f, .max_hear_distance = 5});
  return true;
}

}  // namespace ashenvael::mobs_animal
