#include "builtin/game/forceload.h"

#include "builtin/game/constants.h"
#include "engine/core/fs.h"
#include "engine/core/serialize.h"

namespace qv::builtin {

namespace {

constexpr const char* kFile = "force_loaded.txt";

bool is_forced(const ForceloadState& st, BlockPos b) { return st.persistent.count(b) || st.transient.count(b); }

size_t count_blocks(const ForceloadState& st) {
  size_t n = st.persistent.size();
  for (const auto& [b, c] : st.transient)
    if (!st.persistent.count(b)) ++n;
  return n;
}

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

void load(Server& server) {
  const auto path = server.world_path() / kFile;
  auto text = read_file(path);
  if (!text) return;
  auto parsed = deserialize(*text);
  if (!parsed.ok() || !parsed.value->is_table()) {
    server.log().error(std::string(kFile) + " cannot be read: " + parsed.error);
    move_aside(path);
    return;
  }
  auto& st = server.state<ForceloadState>();
  for (const Value& e : parsed.value->array_part()) {
    BlockPos b{{static_cast<int>(e.get("x").as_number()), static_cast<int>(e.get("y").as_number()),
                static_cast<int>(e.get("z").as_number())}};
    st.persistent[b] = std::max(1, static_cast<int>(e.get("count").as_number(1)));
    server.set_forceloaded(b, true);
  }
}

}  // namespace

bool forceload_block(Server& server, Vec3s pos, bool transient) {
  auto& st = server.state<ForceloadState>();
  const BlockPos b = block_of(pos);
  const auto limit = static_cast<size_t>(
      server.settings().get_number("max_forceloaded_blocks").value_or(kDefaultMaxForceloaded));
  if (!is_forced(st, b) && count_blocks(st) >= limit) return false;
  ++(transient ? st.transient : st.persistent)[b];
  server.set_forceloaded(b, true);
  if (!transient) save(server);
  return true;
}

void forceload_free_block(Server& server, Vec3s pos, bool transient) {
  auto& st = server.state<ForceloadState>();
  const BlockPos b = block_of(pos);
  auto& table = transient ? st.transient : st.persistent;
  auto it = table.find(b);
  if (it == table.end()) return;
  if (--it->second <= 0) table.erase(it);
  if (!is_forced(st, b)) server.set_forceloaded(b, false);
  if (!transient) save(server);
}

size_t forceloaded_count(Server& server) { return count_blocks(server.state<ForceloadState>()); }

void init_forceload(ModContext& ctx) { load(ctx.server()); }

}  // namespace qv::builtin
