// Wall signs, which take a line of text through their form from anyone allowed to build there
// and show it, quoted, when pointed at; and the wooden and steel ladders, solid nodes that
// players climb.
#include "builtin/game/item.h"
#include "engine/core/text.h"
#include "games/Ashenvael/mods/default/storage_nodes.h"

namespace ashenvael::default_ {

namespace {

using qv::Box;

// A power of two, so whole sixteenths are exact in a float: -7 becomes -0.4375 and 8 becomes 0.5,
// with no rounding gaps between a box and the node's face.
constexpr float k16 = 1.0f / 16;

// Box corners given in sixteenths of a node.
Box box16(float x1, float y1, float z1, float x2, float y2, float z2) {
  return {x1 * k16, y1 * k16, z1 * k16, x2 * k16, y2 * k16, z2 * k16};
}

// Writes the form once, when the node is built. Because the form refers to the stored text instead
// of containing it, sign_fields can change the text without writing the form again.
void sign_construct(Server& s, Vec3s pos) {
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  // The engine fills ${text} in, escaped for the form.
  meta->set_string("formspec", "field[text;;${text}]");
  s.map().mark_modified(pos);
}

// Protection is checked before the fields are even looked at, so a refused player changes nothing
// and the attempt is recorded. The fields come from the client, so having had the form open proves
// no right to write.
void sign_fields(Server& s, Vec3s pos, const std::string&, const qv::FormFields& fields, ObjectHandle sender) {
  const std::string name = qv::builtin::player_name_of(s, sender);
  if (s.is_protected(pos, name)) {
    s.record_protection_violation(pos, name);
    return;
  }
  // Only a missing field stops here. A field that is present but empty goes on and blanks the
  // sign, leaving a pair of quotes as its infotext.
  auto text = fields.find("text");
  if (text == fields.end()) return;  // the form was closed without a line
  // The line is escaped for the log because the player chose it; the metadata below gets the
  // unescaped text.
  s.log().action(name + " wrote \"" + qv::escape_for_log(text->second) + "\" to sign at " + qv::to_string(pos));
  qv::NodeMeta* meta = s.map().meta(pos);
  if (!meta) return;
  // The plain text is what the form shows for the next edit, while the infotext is the quoted
  // copy: Hello is stored as Hello and shown as "Hello". Both must be written together or the sign
  // shows an old line.
  meta->set_string("text", text->second);
  meta->set_string("infotext", "\"" + text->second + "\"");
  s.map().mark_modified(pos);
}

// The parts of a sign that depend on its material beyond its name and images; register_sign moves
// them into the definition.
struct SignLook {
  qv::Groups groups;
  qv::NodeSounds sounds;
};

// A wall sign of one material: "default:sign_wall_<material>", "<desc> Sign".
void register_sign(qv::Registry& reg, qv::Log& log, const std::string& material, const std::string& desc,
                   SignLook look) {
  // The three boxes are one plate, 14 by 10 sixteenths and one sixteenth thick, laid against the
  // ceiling (y 7 to 8), the floor (y -8 to -7) or a wall (x -8 to -7). The "wallmounted" param2
  // picks which one applies. The sign is not walkable, so players pass through it.
  qv::NodeDef def{
      .description = desc + " Sign",
      .inventory_image = "default_sign_" + material + ".png",
      .wield_image = "default_sign_" + material + ".png",
      .groups = std::move(look.groups),
      .sounds = std::move(look.sounds),
      .drawtype = "nodebox",
      .tiles = {"default_sign_wall_" + material + ".png"},
      .paramtype = "light",
      .paramtype2 = "wallmounted",
      .walkable = false,
      .is_ground_content = false,
      .sunlight_propagates = true,
      .node_box = {.type = "wallmounted",
                   .wall_top = {box16(-7, 7, -5, 7, 8, 5)},
                   .wall_bottom = {box16(-7, -8, -5, 7, -7, 5)},
                   .wall_side = {box16(-8, -5, -7, -7, 5, 7)}},
      .legacy_wallmounted = true,
      .on_construct = sign_construct,
      .on_receive_fields = sign_fields,
  };
  // A failed registration is logged and loading goes on, so one bad definition does not hold back
  // the others.
  if (auto r = reg.register_node("default:sign_wall_" + material, std::move(def)); !r) log.error("default: " + r.error);
}

// Two rails and four rungs at the back (+z) of the node.
qv::NodeBox ladder_box() {
  // The rails run the full height at z 7 to 8, and the rungs reach one sixteenth further forward,
  // from z 6. Rungs start at y -7, -3, 1 and 5, four apart; on a ladder stacked above, the lowest
  // starts at -7 + 16 = 9, so the spacing carries on across nodes.
  return {.type = "fixed",
          .fixed = {box16(-7, -8, 7, -5, 8, 8), box16(5, -8, 7, 7, 8, 8), box16(-8, 5, 6, 8, 7, 8),
                    box16(-8, 1, 6, 8, 3, 8), box16(-8, -3, 6, 8, -1, 8), box16(-8, -7, 6, 8, -5, 8)}};
}

// Holds what both ladders share and returns it by value, so the caller can still set the fields in
// which they differ.
qv::NodeDef ladder(const char* desc, const char* tile, const char* image, qv::Groups groups, qv::NodeSounds sounds) {
  return {.description = desc,
          .inventory_image = image,
          .wield_image = image,
          .groups = std::move(groups),
          .sounds = std::move(sounds),
          .drawtype = "nodebox",
          .tiles = {tile},
          .paramtype = "light",
          .paramtype2 = "facedir",
          .walkable = true,
          .climbable = true,
          .sunlight_propagates = true,
          .node_box = ladder_box()};
}

}  // namespace

void register_signs_and_ladders(qv::ModContext& ctx) {
  qv::Registry& reg = ctx.registry();
  qv::Log& log = ctx.server().log();
  register_sign(reg, log, "wood", "Wooden",
                {.groups = {{"choppy", 2}, {"attached_node", 1}, {"flammable", 2}, {"oddly_breakable_by_hand", 3}},
                 .sounds = node_sound_wood_defaults()});
  register_sign(reg, log, "steel", "Steel",
                {.groups = {{"cracky", 2}, {"attached_node", 1}}, .sounds = node_sound_metal_defaults()});

  qv::NodeDef wood =
      ladder("Wooden Ladder", "default_wood.png", "default_ladder_wood.png",
             {{"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 2}}, node_sound_wood_defaults());
  // Set on the wooden ladder alone; the steel one instead gets is_ground_content turned off below.
  wood.legacy_wallmounted = true;
  qv::NodeDef steel = ladder("Steel Ladder", "default_steel_block.png", "default_ladder_steel.png", {{"cracky", 2}},
                             node_sound_metal_defaults());
  steel.is_ground_content = false;
  // The pairs hold copies of the two definitions, so changes to wood or steel must be made above
  // this line to reach the registry.
  for (auto& [name, def] : {std::pair{"default:ladder_wood", wood}, std::pair{"default:ladder_steel", steel}})
    if (auto r = reg.register_node(name, def); !r) log.error("default: " + r.error);
}

}  // namespace ashenvael::default_
