// The peoples' goods tables, name pools and saying pools.
#include <span>

#include "games/Fernholt/mods/braxmobs/modules.h"
#include "games/Fernholt/mods/braxmobs/peoples.h"

namespace fernholt::braxmobs {

namespace {

// A good with a fixed count, or with a count drawn from count..count_max once at load.
struct GoodsEntry {
  // Bare item name without a count; fill_goods appends the count.
  const char* item;
  // The fixed stack size, or the lower bound of the draw when count_max is set.
  int count = 1;
  // Zero means the count is fixed. A positive value turns the row into a random one and must not
  // be below count.
  int count_max = 0;
  // In pieces of kGold for the whole stack, not for one item, so a drawn count does not change it.
  int price = 0;
  // What holders of the trader's race pay for the same stack. In the tables below it is at most
  // equal to price, and small prices such as 2 are left without a discount.
  int race_price = 0;
  // Copied unchanged into both price lists, so it does not depend on who buys.
  int absence = 0;
};

// No row sets count_max, so the dwarves' stock is the same at each load. The steel row, for
// example, becomes "default:steel_ingot 99" for 25 gold, or 22 for a holder of the race; rows
// without a count sell a single piece. The fifteen rows just fill the 3 by 5 goods grid of the
// trade form, so a further row would have no slot to show in.
const GoodsEntry kDwarfGoods[] = {
    {.item = "braxthrowing:crossbow_silver", .price = 9, .race_price = 7, .absence = 15},
    {.item = "braxarmor:chestplate_mithril", .price = 75, .race_price = 72, .absence = 50},
    {.item = "default:steel_ingot", .count = 99, .price = 25, .race_price = 22, .absence = 12},
    {.item = "braxores:silversword", .price = 7, .race_price = 5, .absence = 10},
    {.item = "default:bronze_ingot", .count = 25, .price = 5, .race_price = 4, .absence = 15},
    {.item = "braxblocks:small_lamp_pine", .count = 6, .price = 2, .race_price = 2, .absence = 6},
    {.item = "braxblocks:dwarf_harp", .price = 15, .race_price = 12, .absence = 10},
    {.item = "braxweapons:mithril_dagger", .price = 15, .race_price = 14, .absence = 20},
    {.item = "braxores:mithrilsword", .price = 35, .race_price = 32, .absence = 30},
    {.item = "default:sword_steel", .price = 5, .race_price = 4, .absence = 10},
    {.item = "braxweapons:silver_battleaxe", .price = 10, .race_price = 9, .absence = 18},
    {.item = "braxblocks:dwarfstone_stripe", .count = 50, .price = 17, .race_price = 14, .absence = 12},
    {.item = "braxblocks:dwarfstone_black", .count = 99, .price = 33, .race_price = 30, .absence = 17},
    {.item = "default:stonebrick", .count = 99, .price = 25, .race_price = 22, .absence = 14},
    {.item = "braxblocks:dwarfstone_white", .count = 99, .price = 33, .race_price = 30, .absence = 17},
};

// Counts are fixed here as well. Prices belong to the table and not to the item: the silver
// battleaxe costs 18 or 15 here, but 10 or 9 at the dwarves, so changing one table leaves the
// other alone.
const GoodsEntry kElfGoods[] = {
    {.item = "braxplants:mallorntree", .count = 10, .price = 4, .race_price = 4, .absence = 5},
    {.item = "braxores:rough_rock", .count = 4, .price = 30, .race_price = 28, .absence = 17},
    {.item = "braxblocks:elf_torch", .count = 10, .price = 20, .race_price = 18, .absence = 15},
    {.item = "braxweapons:galvorn_spear", .price = 25, .race_price = 22, .absence = 20},
    {.item = "braxweapons:silver_battleaxe", .price = 18, .race_price = 15, .absence = 14},
    {.item = "braxores:galvornsword", .price = 23, .race_price = 21, .absence = 25},
    {.item = "braxplants:elanor", .count = 10, .price = 2, .race_price = 2, .absence = 22},
    {.item = "braxarmor:chestplate_galvorn", .price = 40, .race_price = 37, .absence = 25},
    {.item = "braxarmor:helmet_galvorn", .price = 30, .race_price = 28, .absence = 25},
    {.item = "braxarmor:boots_galvorn", .price = 25, .race_price = 23, .absence = 25},
    {.item = "braxarmor:leggings_galvorn", .price = 35, .race_price = 32, .absence = 25},
    {.item = "braxplants:niphredil", .count = 12, .price = 3, .race_price = 3, .absence = 14},
    {.item = "braxblocks:mallorn_pillar", .count = 30, .price = 7, .race_price = 6, .absence = 4},
    {.item = "braxplants:mallornsapling", .count = 3, .price = 2, .race_price = 2, .absence = 17},
    {.item = "braxplants:mallornwood", .count = 99, .price = 10, .race_price = 8, .absence = 5},
};

// The only table with random counts. Beer, for example, comes as a stack of 5 to 15 that costs 7
// gold whatever the draw, so the price per piece varies from load to load while the price of the
// stack stays put.
const GoodsEntry kHobbitGoods[] = {
    {.item = "braxfarming:pipe", .price = 2, .race_price = 2, .absence = 5},
    {.item = "braxfarming:pipeweed_cooked", .count = 50, .price = 17, .race_price = 14, .absence = 10},
    {.item = "braxpotion:beer", .count = 5, .count_max = 15, .price = 7, .race_price = 5, .absence = 8},
    {.item = "braxpotion:cider", .count = 10, .count_max = 20, .price = 11, .race_price = 9, .absence = 13},
    {.item = "braxpotion:wine", .count = 5, .count_max = 10, .price = 18, .race_price = 16, .absence = 14},
    {.item = "braxfarming:tomatoes", .count = 20, .count_max = 30, .price = 23, .race_price = 20, .absence = 25},
    {.item = "braxfarming:potato", .count = 25, .count_max = 35, .price = 10, .race_price = 7, .absence = 22},
    {.item = "braxfarming:brown_mushroom", .count = 40, .count_max = 45, .price = 40, .race_price = 35, .absence = 25},
    {.item = "braxfarming:corn_seed", .count = 12, .price = 30, .race_price = 27, .absence = 25},
    {.item = "farming:hoe_bronze", .price = 25, .race_price = 22, .absence = 25},
    {.item = "braxinventory:brewing_book", .price = 35, .race_price = 32, .absence = 25},
    {.item = "braxfarming:barley_seed", .count = 5, .count_max = 10, .price = 3, .race_price = 3, .absence = 14},
    {.item = "braxfarming:berries", .count = 15, .count_max = 20, .price = 7, .race_price = 6, .absence = 4},
    {.item = "braxplants:firsapling", .count = 2, .price = 2, .race_price = 2, .absence = 17},
    {.item = "default:apple", .count = 5, .count_max = 20, .price = 10, .race_price = 8, .absence = 5},
};

// Fixed counts only. The widest gap between the two prices is on the bronze leggings, 25 against
// 21.
const GoodsEntry kHumanGoods[] = {
    {.item = "default:sandstone", .count = 40, .price = 10, .race_price = 8, .absence = 12},
    {.item = "boats:sail_boat", .price = 4, .race_price = 3, .absence = 14},
    {.item = "braxarmor:shield_bronze", .price = 20, .race_price = 18, .absence = 20},
    {.item = "farming:bread", .count = 12, .price = 2, .race_price = 2, .absence = 5},
    {.item = "braxblocks:marble_brick", .count = 35, .price = 12, .race_price = 11, .absence = 10},
    {.item = "default:desert_stone", .count = 30, .price = 8, .race_price = 7, .absence = 12},
    {.item = "braxblocks:lamp_alder", .count = 5, .price = 4, .race_price = 3, .absence = 8},
    {.item = "braxarmor:chestplate_bronze", .price = 30, .race_price = 27, .absence = 30},
    {.item = "braxarmor:boots_bronze", .price = 12, .race_price = 10, .absence = 18},
    {.item = "braxblocks:lamp_lebethron", .count = 7, .price = 6, .race_price = 5, .absence = 11},
    {.item = "braxblocks:door_alder", .count = 6, .price = 2, .race_price = 2, .absence = 18},
    {.item = "braxores:marble", .count = 99, .price = 33, .race_price = 30, .absence = 18},
    {.item = "braxarmor:helmet_bronze", .price = 20, .race_price = 18, .absence = 24},
    {.item = "default:brick", .count = 30, .price = 10, .race_price = 9, .absence = 17},
    {.item = "braxarmor:leggings_bronze", .price = 25, .race_price = 21, .absence = 34},
};

// Names are plain UTF-8 text and are drawn with equal chance; a name listed twice would come up
// twice as often. Two traders may draw the same name, since nothing is taken out of the pool.
const char* const kDwarfNames[] = {"Azaghâl", "Balbrin", "Borin", "Farin", "Flói",  "Frerin", "Grór",   "Lóni",
                                   "Náli",    "Narvi",   "Telchar", "Thion", "Thorin", "Bifur", "Balin", "Bofur",
                                   "Bombur",  "Dori",    "Dwalin",  "Nori", "Ori",    "Gimli", "Gamil"};
// The arrays carry no explicit size, so a name can be added or removed without touching a count
// elsewhere; pool() takes the length from the array itself.
const char* const kElfNames[] = {"Annael", "Anairë",   "Curufin", "Erestor", "Gwindor",      "Irimë",  "Oropher",
                                 "Maglor", "Quennar",  "Rúmil",   "Orgof",   "Voronwë",      "Hinnoron", "Malton",
                                 "Bornor", "Landaer",  "Nardchanar", "Delebon", "Gollorchanar", "Noron", "Preston",
                                 "Radhril", "Mistriel", "Ganis",  "Mithes",  "Loboril"};
// The shortest pools have twelve names, this one and the human one, so repeated names among hobbit
// and human traders are the most likely.
const char* const kHobbitNames[] = {"Adalgrim", "Bodo",    "Cotman", "Doderic", "Falco", "Gormadoc",
                                    "Hobson",   "Ilberic", "Largo",  "Madoc",   "Orgulas", "Rorimac"};
const char* const kHumanNames[] = {"Aratan", "Arvegil", "Belegorn", "Celepharn", "Dúnhere",  "Elatan",
                                   "Gilraen", "Írimon", "Minardil", "Oromendil", "Tarcil", "Vorondil"};
// The orcs have names and cries but no goods table, so this pool fills a PeopleTable whose price
// lists stay empty.
const char* const kOrcNames[] = {"Azog",    "Balcmeg", "Boldog", "Bolg",    "Golfimbul", "Gorbag", "Gorgol",
                                 "Grishnákh", "Lagduf", "Lug",   "Lugdush", "Mauhúr",    "Muzgash", "Orcobal",
                                 "Othrod",  "Radbug",  "Shagrat", "Ufthak", "Uglúk"};

// Entries are separated by commas alone: two literals with no comma between them join into one
// saying, as in the one about the lamps. A forgotten comma would silently merge two sayings, and a
// "\n" inside an entry breaks the line within that one saying.
const char* const kDwarfSayings[] = {
    "Ale is thicker than water, and kinder.",
    "Gold sleeps deep in the rock, and only a patient pick will wake it.",
    "Mind the dark below the third stair. Things older than my grandfather's grandfather still walk there.",
    "An elf once offered me a leaf for a coin. I paid him the coin's weight in gravel.",
    "A dwarf without his beard is like a mine without ore: an empty hole and a sad story.",
    "Ale first, then business. Dry throats strike poor bargains.",
    "Goblins breed in the cold tunnels like mould on old bread. Keep your axe sharp and your lamp full.",
    "Listen to the stone. When it groans, run; when it rings, dig.",
    "My hammer has seen more battles than you have seen winters.",
    "No treasure is hidden so well that a dwarf cannot smell it through forty feet of granite.",
    "Never trust a tunnel you did not shore up with your own hands.",
    "Elves sing to trees. We sing to anvils. Only one of those ever answered back with a good blade.",
    "The deeper the vein, the brighter the silver, and the hungrier the things that sleep beside it.",
    "Bring me mithril and I will forge you a shirt no arrow can bite.\nBring me excuses and I will show you the door.",
    "A full barrel in the cellar is worth more than two kings on a throne.",
    "Goblins? Aye, I have met a few. They did not enjoy it.",
    "Touch my beard again, friend, and you will be counting your teeth on the floor.",
    "Every lamp in our halls was lit by a dwarf's hand, and every one of those hands is remembered in song. "
    "Tread softly there, and do not bring your dripping boots.",
    "Water in a mine means a flooded gallery and a long night of bailing. Mind the drips, mind the cracks.",
};

// One saying, on the lives of mortals, runs over two literals; the space that ends the first keeps
// the words apart once they are joined.
const char* const kElfSayings[] = {
    "Farewell, friend of the trees.",
    "The trees of our wood remember the first dawn, and they remember every axe since.",
    "A shadow grows in the east, and the birds no longer sing at dusk.",
    "The enemy gathers his strength. Soon every free people must choose where it will stand.",
    "Walk softly beneath the golden boughs; they have long memories.",
    "Counsel is a gift, not a command. Take it or leave it, but take it kindly.",
    "Go in peace, and may starlight find you on the road.",
    "Farewell. The leaves will whisper your name while you are away.",
    "Our arrows fly true, yet arrows alone will not hold back the storm that is coming.",
    "Do not linger in the dark forest after nightfall. Not all that moves there is beast.",
    "The eye of the enemy is ever searching. Keep your fire small and your voice low.",
    "Hope is a lantern: it costs little to carry and much to lose.",
    "The river runs silver under the moon. Rest here a while, traveller.",
    "War is coming to every border. Even our hidden realm will not stand apart from it for long.",
    "Be wary of gifts from strangers of the east; many hide a hook beneath the bait.",
    "Short are the lives of mortals, yet swift are their deeds. We watch them with wonder and with fear, "
    "for the dark also works swiftly.",
    "When you are lost, look for the tallest crown in the wood; it catches the last of the light.",
    "Vaelith orrun saelai, ithven corimë.",
    "Thalorë nimmedas, ailin voresta quenwë.",
    "Siruvai enthalë, carnor lithwen amaë tiravel.",
};

// The saying about the big folk is again a single entry in two literals, so the pool holds seven
// sayings.
const char* const kHobbitSayings[] = {
    "There is nothing in the wide world that a good pipe by a warm fire cannot make a little better.",
    "My uncle went off looking for adventure once. He came back thin, muddy and without his hat. No thank you.",
    "A table without a second helping of mushrooms is a table laid by someone in a dreadful hurry.",
    "Our hills are green, our ale is brown and our doors are round. What more could anyone want?",
    "The leaf from the lower fields burns slow and sweet. I will trade you a pinch of it for a good story.",
    "Big folk come tramping through now and then, always in a hurry and always looking worried about something "
    "far away.",
    "Keep to the lanes and the hedgerows, mind the farmer's dogs, and you will come to no harm here.",
};

const char* const kHumanSayings[] = {
    "War is coming to our lands. Every man who can hold a spear will be needed on the walls.",
    "The beacons may be lit any night now. When they burn, ride to the muster without delay.",
    "Alone we fall like wheat before the scythe; together we are a wall no host can break.",
    "Sharpen your blade and mend your shield. The enemy will not wait for the harvest.",
    "Our fathers held this border against the dark. We will not be the ones who let it fall.",
    "Rally to the banner when the horn sounds. There is no shame in fear, only in running.",
};

// These go into the same messages field as the sayings of the other peoples, so code that reads a
// table needs no special case for orcs.
const char* const kOrcCries[] = {"DIE!!!", "Urrrrrrrrrrrrrghhhhhhhhhhhhhhhhhhh!!", "Arrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr!",
                                 "KILL! KILL! KILL!"};

// Copies the literals into strings that the table owns. The span is only read during the call and
// is not kept.
std::vector<std::string> pool(std::span<const char* const> texts) { return {texts.begin(), texts.end()}; }

// Builds the engine's item string, name and count parted by a space: "default:apple" with 7 gives
// "default:apple 7". A count of 1 is written out as well.
std::string stack_text(const std::string& item, int count) { return item + " " + std::to_string(count); }
// A price is itself an item stack, so 25 becomes a stack of 25 kGold.
std::string gold(int count) { return stack_text(kGold, count); }

// Both price lists of a table; a random count is drawn once and stands in both.
void fill_goods(qv::Server& server, PeopleTable& p, std::span<const GoodsEntry> rows) {
  // Rows are appended in table order to both lists, so the same index means the same good in
  // either one. The lists are not cleared here; the caller has to start from empty tables, or the
  // goods would be doubled.
  for (const GoodsEntry& g : rows) {
    // Only rows with a positive count_max use the random generator. Both bounds can come up, so
    // the barley row with 5 and 10 gives any count from 5 to 10.
    const int count = g.count_max > 0 ? static_cast<int>(server.random().random(g.count, g.count_max)) : g.count;
    // Built once per row and put in both lists. Drawing again for the second list could offer
    // buyers of the trader's race a different stack than the stock shows.
    const std::string goods = stack_text(g.item, count);
    p.items.push_back({.goods = goods, .price = gold(g.price), .absence = g.absence});
    p.items_race.push_back({.goods = goods, .price = gold(g.race_price), .absence = g.absence});
  }
}

}  // namespace

// The keys are the short names from TraderKind, such as "elf", and not the race privileges such as
// "GAMEelf"; the comparison is exact and case sensitive. The returned pointer leads into the
// server state and is not owned by the caller.
const PeopleTable* people(qv::Server& server, std::string_view key) {
  PeoplesState& st = server.state<PeoplesState>();
  if (key == "dwarf") return &st.dwarf;
  if (key == "elf") return &st.elf;
  if (key == "hobbit") return &st.hobbit;
  if (key == "human") return &st.human;
  // This table has names and messages, but its price lists are empty.
  if (key == "orc") return &st.orc;
  // An unknown key is no error here; callers must check for null, as braxmobs_trader does before
  // it touches the entity.
  return nullptr;
}

std::string draw_from(qv::Server& server, const std::vector<std::string>& texts) {
  // An empty pool must be caught first, since the draw below would otherwise ask for a number
  // between 1 and 0.
  if (texts.empty()) return "";
  // The draw runs from 1 to the size and is then shifted to an index: twelve names give 1 to 12,
  // hence 0 to 11. Without the shift the first text would never come up and the last draw would
  // read past the end.
  return texts[static_cast<size_t>(server.random().random(1, static_cast<int64_t>(texts.size())) - 1)];
}

// Fills the tables that people() hands out. It has to run before the first trader is clicked:
// until then the pools are empty and a trader would be left without a name and goods.
void init_trader_goods(qv::ModContext& ctx) {
  qv::Server& server = ctx.server();
  PeoplesState& st = server.state<PeoplesState>();
  // Starts from empty tables, because fill_goods appends; a second run replaces the goods and
  // draws new counts. The state object stays in place, so pointers from people() still point at
  // the same tables.
  st = {};
  // Dwarves, elves and humans have fixed counts, so only the hobbit call draws random numbers.
  fill_goods(server, st.dwarf, kDwarfGoods);
  fill_goods(server, st.elf, kElfGoods);
  fill_goods(server, st.hobbit, kHobbitGoods);
  fill_goods(server, st.human, kHumanGoods);
  // Assignment replaces the whole pool, unlike the appending of the goods above.
  st.dwarf.names = pool(kDwarfNames);
  st.elf.names = pool(kElfNames);
  st.hobbit.names = pool(kHobbitNames);
  st.human.names = pool(kHumanNames);
  st.orc.names = pool(kOrcNames);
  // The messages are not used by the right-click, which draws only from names.
  st.dwarf.messages = pool(kDwarfSayings);
  st.elf.messages = pool(kElfSayings);
  st.hobbit.messages = pool(kHobbitSayings);
  st.human.messages = pool(kHumanSayings);
  st.orc.messages = pool(kOrcCries);
}

}  // namespace fernholt::braxmobs
