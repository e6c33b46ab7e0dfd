// The Fernholt mod `braxfarming`: ten crops that grow by chance on lit wet soil, their seeds,
// harvests and cooked forms, and the crop framework they share.
//
// Growth: one periodic handler per crop (add_plant) moves a growing stage on to the next when
// the node below is "farming:soil_wet" and the light rule passes; the full-grown node never
// changes by itself. The corn grows three cells tall through four handlers of its own.
// Load order of the content: corn, berries, cabbage, athelas, potato, tomatoes, turnips,
// pipeweed, melon, barley, then the recipes, the five mushrooms on decaying wood, then the bowls,
// dishes, pipe and orc goods.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/inventory/stack.h"
#include "engine/random/pcg.h"
#include "engine/server/server.h"

namespace fernholt::braxfarming {

// One crop's growth: its growing stages in order, the full-grown node after them, and the
// plant-shape value every stage carries in param2.
struct PlantGrowth {
  std::string full_grown;
  std::vector<std::string> stages;
  uint8_t shape = 0;
};

// Registers the crop's periodic handler (interval in seconds, chance 1 in N). While loading only.
void add_plant(qv::ModContext& ctx, PlantGrowth growth, float interval, int chance);
// One growth step of a growing-stage node at pos.
void grow_step(qv::Server& server, qv::Vec3s pos, const qv::NodeInfo& node, const PlantGrowth& growth);

// Seed placing on the top face of farming soil (`soil` above 1), writing the shape value; one
// item is taken outside creative mode. A protected cell is refused and reported. Nothing when
// it plants nothing.
std::optional<qv::ItemStack> place_seed(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle placer,
                                        const qv::PointedThing& pointed, const std::string& plant, uint8_t shape);
// The same onto decaying wood (`fungi` above 1).
std::optional<qv::ItemStack> place_spore(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle placer,
                                         const qv::PointedThing& pointed, const std::string& plant, uint8_t shape);
// The hoe action, the same one the base world's hoes use.
std::optional<qv::ItemStack> hoe_on_use(qv::Server& server, qv::ItemStack stack, qv::ObjectHandle user,
                                        const qv::PointedThing& pointed, int uses);

// The corn's four steps, by the node they fire on (corn_1, corn_2, corn_3, corn_22).
void corn_step(qv::Server& server, qv::Vec3s pos, const qv::NodeInfo& node);

// Item names the pipe smokes.
struct PipeState {
  std::vector<std::string> pipeweed{"braxfarming:pipeweed_cooked"};
};

// The mushrooms' spread offsets (−1, 0 or 1): one sequence from the seed 111, made when the mod
// loads (so it restarts at every start) and shared by the five colours in the order their steps
// fire. Draws come from `forced` first while it holds any (tests).
struct SpreadSequence {
  qv::Pcg32 random{111};
  std::vector<int> forced;
  int next() {
    if (forced.empty()) return random.range(-1, 1);
    const int v = forced.front();
    forced.erase(forced.begin());
    return v;
  }
};

// Content modules, in load order.
void register_crops(qv::ModContext& ctx);
void register_corn(qv::ModContext& ctx);
void register_recipes(qv::ModContext& ctx);
void register_mushrooms(qv::ModContext& ctx);
void register_kitchen(qv::ModContext& ctx);

void init(qv::ModContext& ctx);

}  // namespace fernholt::braxfarming
