/*
 * Counts force-load requests per map block in two tables, persistent and transient, and tells the
 * server when a block gains its first request or loses its last. Each persistent change rewrites
 * the world file, which init reads back through the checks in read_entry. The tables live in the
 * server's ForceloadState, so every function here works on the same counts.
 */
#include "builtin/game/forceload.h"

#include <climits>
#include <cmath>

#include "builtin/game/constants.h"
#include "engine/core/fs.h"
#include "engine/core/serialize.h"

namespace qv::builtin {

namespace {

constexpr const char* kFile = "force_loaded.txt";

bool is_forced(const ForceloadState& st, BlockPos b) { return st.persistent.count(b) || st.transient.count(b); }

// Counts distinct blocks, not requests: with A and B persistent and B and C transient the answer
// is 3, as B counts once.
size_t count_blocks(const ForceloadState& st) {
  size_t n = st.persistent.size();
  for (const auto& [b, c] : st.transient)
    if (!st.persistent.count(b)) ++n;
  return n;
}

// Rewrites the whole file from the persistent table. A failed write is only logged; the counts in
// memory stay as they are.
void save(Server& server) {
  Value list = Value::table();
  for (const auto& [b, count] : server.state<ForceloadState>().persistent) {
    Value e = Value::table();
    e.set("x", static_cast<int>(b.p.x));
    e.set("y", static_cast<int>(b.p.y));
    e.set("z", static_cast<int>(b.p.z));
    e.set("count", count);
    list.push(e);
  }
  if (!atomic_write_file(server.world_path() / kFile, serialize(list)))
    server.log().error(std::string("cannot write ") + kFile);
}

// A whole number within [lo, hi]; none for anything else (text, a fraction, 1e300, NaN).
std::optional<int> whole_number(const Value& v, int lo, int hi) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.as_number();
  // The range test is written negated so that NaN, which fails every comparison, is refused too;
  // it also comes before the cast, which is undefined for a double outside int's range.
  if (!(d >= lo && d <= hi) || d != std::floor(d)) return std::nullopt;
  return static_cast<int>(d);
}

// One saved entry {x = , y = , z = , count = }: a block position inside the world and a count.
std::optional<std::pair<BlockPos, int>> read_entry(const Value& e) {
  if (!e.is_table()) return std::nullopt;
  const BlockPos lo = block_of({kWorldMin, kWorldMin, kWorldMin});
  const BlockPos hi = block_of({kWorldMax, kWorldMax, kWorldMax});
  auto x = whole_number(e.get("x"), lo.p.x, hi.p.x);
  auto y = whole_number(e.get("y"), lo.p.y, hi.p.y);
  auto z = whole_number(e.get("z"), lo.p.z, hi.p.z);
  const Value count_value = e.get("count");
  // An entry without a count stands for one request; a count of 0 or less makes the entry invalid.
  auto count = count_value.is_nil() ? std::optional<int>(1) : whole_number(count_value, 1, INT_MAX);
  if (!x || !y || !z || !count) return std::nullopt;
  return std::pair{BlockPos{{*x, *y, *z}}, *count};
}

void load(Server& server) {
  const auto path = server.world_path() / kFile;
  auto text = read_file(path);
  if (!text) return;
  auto parsed = deserialize(*text);
  if (!parsed.ok() || !parsed.value->is_table()) {
    server.log().error(std::string(kFile) + " cannot be read: " + parsed.error);
    // Moved away so that the next save does not overwrite the unreadable text.
    move_aside(path);
    return;
  }
  auto& st = server.state<ForceloadState>();
  bool damaged = false;
  int index = 0;
  for (const Value& e : parsed.value->array_part()) {
    ++index;
    auto entry = read_entry(e);
    if (!entry) {
      server.log().error(std::string(kFile) + ": entry " + std::to_string(index) +
                         " is not a block position in the world with a count; it is not loaded");
      damaged = true;
      continue;
    }
    // Two entries for the same block do not add up: the later count replaces the earlier one.
    st.persistent[entry->first] = entry->second;
    server.set_forceloaded(entry->first, true);
  }
  // The next save writes only the entries that read: the file as it was is kept aside first.
  if (damaged)
    if (auto aside = move_aside(path)) server.log().error(std::string(kFile) + " is kept as " + aside->string());
}

}  // namespace

bool forceload_block(Server& server, Vec3s pos, bool transient) {
  auto& st = server.state<ForceloadState>();
  const BlockPos b = block_of(pos);
  const auto limit = static_cast<size_t>(
      server.settings().get_number("max_forceloaded_blocks").value_or(kDefaultMaxForceloaded));
  // Only a block that is in neither table can be refused, since another request for a forced block
  // adds nothing to the count.
  if (!is_forced(st, b) && count_blocks(st) >= limit) return false;
  ++(transient ? st.transient : st.persistent)[b];
  server.set_forceloaded(b, true);
  if (!transient) save(server);
  return true;
}

// A request must be freed with the same `transient` value it was made with; freeing one that the
// chosen table does not hold changes nothing.
void forceload_free_block(Server& server, Vec3s pos, bool transient) {
  auto& st = server.state<ForceloadState>();
  const BlockPos b = block_of(pos);
  auto& table = transient ? st.transient : st.persistent;
  auto it = table.find(b);
  if (it == table.end()) return;
  if (--it->second <= 0) table.erase(it);
  // The other table may still hold requests for this block, so both are asked before it is
  // released.
  if (!is_forced(st, b)) server.set_forceloaded(b, false);
  if (!transient) save(server);
}

size_t forceloaded_count(Server& server) { return count_blocks(server.state<ForceloadState>()); }

void init_forceload(ModContext& ctx) { load(ctx.server()); }

}  // namespace qv::builtin
