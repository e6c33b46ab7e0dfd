// The moon-letter nodes: four pairs of a lit night form ("_1") and a dark day form ("_0"),
// swapped by the time of day every second wherever the world is active.
#include "games/Fernholt/mods/braxores/braxores.h"
#include "games/Fernholt/mods/default/default.h"

namespace fernholt::braxores {

namespace {

struct MoonRow {
  const char* name;
  const char* description;
  const char* image;
  bool glasslike;  // drawn like glass; else a full cube
  bool walkable;
  bool pointable;
  bool lets_light_in;  // light enters its cell and sunlight passes
};

// clang-format off
constexpr MoonRow kMoonRows[] = {
    {"braxores:ithildin_1",           "Ithildin",           "ithildin_1.png",                       true,  false, true,  true},
    {"braxores:ithildin_0",           "Ithildin",           "ithildin_0.png",                       true,  false, false, true},
    {"braxores:ithildin_stone_1",     "Ithildin Stone",     "default_stone.png^ithildin_1.png",     true,  false, true,  false},
    {"braxores:ithildin_stone_0",     "Ithildin Stone",     "default_stone.png",                    false, true,  true,  false},
    {"braxores:ithildin_stonelamp_1", "Ithildin Stonelamp", "default_stone.png^ithildin_lamp_1.png", false, true,  true,  false},
    {"braxores:ithildin_stonelamp_0", "Ithildin Stonelamp", "default_stone.png",                    false, true,  true,  false},
    {"braxores:ithildin_lamp_1",      "Ithildin Lamp",      "ithildin_lamp_1.png",                  true,  true,  true,  true},
    {"braxores:ithildin_lamp_0",      "Ithildin Lamp",      "ithildin_lamp_0.png",                  true,  false, false, true},
};
// clang-format on

constexpr int kLitLight = 8;

bool is_lit(std::string_view name) { return name.ends_with("_1"); }
std::string partner_of(std::string_view name) {
  return std::string(name.substr(0, name.size() - 1)) + (is_lit(name) ? "0" : "1");
}

// A dusk or dawn pass swaps thousands of nodes: each is written without hooks (the nodes have
// none) and all of them relight together in one light batch, at the start of the next step.
struct MoonLetterSwaps {
  std::vector<std::pair<qv::Vec3s, qv::Node>> swapped;  // each with the node it replaced
  bool relight_due = false;
  // By content id: the partner form's id (kContentIgnore for other nodes), filled at the first swap.
  std::vector<qv::ContentId> partner;
};

const std::vector<qv::ContentId>& partner_ids(qv::Server& s, MoonLetterSwaps& st) {
  if (!st.partner.empty()) return st.partner;
  st.partner.assign(s.map().nodes().size(), qv::kContentIgnore);
  for (const MoonRow& r : kMoonRows) {
    const std::optional<qv::ContentId> id = s.registry().content_id(r.name);
    const std::optional<qv::ContentId> other = s.registry().content_id(partner_of(r.name));
    if (id && other && *id < st.partner.size()) st.partner[*id] = *other;
  }
  return st.partner;
}

void swap_form(qv::Server& s, qv::Vec3s pos, const qv::NodeInfo& node) {
  MoonLetterSwaps& st = s.state<MoonLetterSwaps>();
  const std::vector<qv::ContentId>& partner = partner_ids(s, st);
  const std::optional<qv::Node> old = s.map().get_node_or_none(pos);
  if (!old || old->content >= partner.size() || partner[old->content] == qv::kContentIgnore) return;
  if (!s.map().set_node_raw(pos, qv::Node(partner[old->content], node.param1, node.param2))) return;
  st.swapped.emplace_back(pos, *old);
  if (st.relight_due) return;
  st.relight_due = true;
  s.after(0, [](qv::Server& srv) {
    MoonLetterSwaps& swaps = srv.state<MoonLetterSwaps>();
    {
      qv::Map::LightBatch batch(srv.map());
      for (const auto& [p, replaced] : swaps.swapped) srv.map().relight_raw_write(p, replaced);
    }
    swaps.swapped.clear();
    swaps.relight_due = false;
  });
}


qv::NodeDef moon_def(const MoonRow& r) {
  const bool lit = is_lit(r.name);
  qv::NodeDef def{.description = r.description,
                  .groups = {{"snappy", 2}, {"cracky", 3}},
                  .light_source = lit ? kLitLight : 0,
                  .sounds = default_::node_sound_glass_defaults(),
                  .drawtype = r.glasslike ? "glasslike" : "normal",
                  .tiles = {r.image},
                  .paramtype = r.lets_light_in ? "light" : "",
                  .walkable = r.walkable,
                  .pointable = r.pointable,
                  .sunlight_propagates = r.lets_light_in};
  if (lit) {
    def.groups["forbidden"] = 1;
    if (std::string_view(r.name) == "braxores:ithildin_1") def.inventory_image = def.wield_image = r.image;
  } else {
    def.groups["not_in_creative_inventory"] = 1;
    def.drop = partner_of(r.name);
  }
  return def;
}

// Whether a node of the lit (or dark) form turns into its partner at time of day t.
bool swap_due(float t, bool lit) {
  const MoonForm want = moon_form_at(t);
  return want != MoonForm::Keep && (want == MoonForm::Lit) != lit;
}

}  // namespace

MoonForm moon_form_at(float t) {
  if (t > 0.2f && t < 0.8f) return MoonForm::Dark;
  if (t < 0.2f || t > 0.8f) return MoonForm::Lit;
  return MoonForm::Keep;
}

void register_moon_letters(qv::ModContext& ctx) {
  for (const MoonRow& r : kMoonRows) {
    ctx.registry().register_node(r.name, moon_def(r));
    const bool lit = is_lit(r.name);
    ctx.server().register_periodic_handler(
        {.label = std::string("Moon-letter swap ") + r.name,
         .nodenames = {r.name},
         .interval = 1,
         .chance = 1,
         .catch_up = false,
         // Every node of one form gets the same answer from the time of day: while it keeps
         // the form, the pass is skipped whole.
         .wanted_now = [lit](qv::Server& s) { return swap_due(s.time_of_day(), lit); },
         .action = [lit](qv::Server& s, qv::Vec3s pos, const qv::NodeInfo& node, int, int) {
           if (swap_due(s.time_of_day(), lit)) swap_form(s, pos, node);
         }});
  }
}

}  // namespace fernholt::braxores
