/*
 * Turns a map block into one string of bytes and back. Nodes are stored as indexes into a list of
 * names the block carries itself, so saved data does not depend on how the node table numbers its
 * contents; decoding maps the names to the table's present ids. Writer and reader must go through
 * the same fields in the same order, since nothing in the data marks where a field starts.
 * Decoding gives either a whole block or a reason, and the entry point chosen decides whether
 * unknown names may be added to the table.
 */
#include "engine/world/block_serial.h"

#include <cstring>
#include <optional>

namespace qv {

namespace {

// Appends to a string the caller owns, which must outlive the writer. Numbers go low byte first
// whatever the machine's own order: u16(0x1234) appends 34 12, in hexadecimal.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
  }
  void f32(float f) {
    uint32_t v;
    // Copies the bit pattern, so the value comes back exactly; reading the float through an
    // integer pointer would break the aliasing rules.
    std::memcpy(&v, &f, 4);
    u32(v);
  }
  void f64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    u64(v);
  }
  void str16(std::string_view s) {
    u16(static_cast<uint16_t>(s.size()));
    out_.append(s);
  }
  void str32(std::string_view s) {
    u32(static_cast<uint32_t>(s.size()));
    out_.append(s);
  }

 private:
  std::string& out_;
};

// Reads what Writer wrote, without copying: the views it returns point into the input. The first
// read past the end clears ok_ for good, and later reads give zeros or empty views, so a caller
// may read several fields and check once.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool at_end() const { return pos_ == in_.size(); }
  uint8_t u8() {
    if (!need(1)) return 0;
    return static_cast<uint8_t>(in_[pos_++]);
  }
  uint16_t u16() {
    // The low half is read in a statement of its own, because the operands of | have no fixed
    // order of evaluation and both reads move pos_. u32 and u64 do the same.
    uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
  }
  uint32_t u32() {
    uint32_t lo = u16();
    return lo | (static_cast<uint32_t>(u16()) << 16);
  }
  uint64_t u64() {
    uint64_t lo = u32();
    return lo | (static_cast<uint64_t>(u32()) << 32);
  }
  float f32() {
    uint32_t v = u32();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  double f64() {
    uint64_t v = u64();
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  std::string_view bytes(size_t n) {
    if (!need(n)) return {};
    std::string_view s = in_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  std::string_view str16() { return bytes(u16()); }
  std::string_view str32() { return bytes(u32()); }

 private:
  bool need(size_t n) {
    // pos_ never passes the end, so the subtraction cannot wrap, where pos_ + n could for a huge
    // n.
    if (!ok_ || in_.size() - pos_ < n) ok_ = false;
    return ok_;
  }
  std::string_view in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

namespace {

// The form above, the names looked up through name_of(id) for ids below table_size.
template <typename NameOf>
std::string serialize_with(const MapBlock& block, size_t table_size, NameOf&& name_of) {
  std::string out;
  out.reserve(kBlockVolume * 4 + 256);
  Writer w(out);
  w.u8(kBlockFormatVersion);
  w.u8(static_cast<uint8_t>((block.generated ? 1 : 0) | (block.lighting_complete ? 2 : 0) |
                            (block.underground ? 4 : 0)));
  w.f64(block.timestamp);

  // The block's own name-id mapping, in order of first appearance.
  std::vector<int> local(table_size + 1, -1);
  std::vector<ContentId> order;
  std::vector<uint16_t> ids(kBlockVolume);
  const Node* data = block.data();
  ContentId last = 0;
  int last_local = -1;
  // Neighbouring nodes are often alike, so the mapping is looked up only when the content changes.
  // Contents 5, 5, 7, 5 give the order {5, 7} and the ids 0, 0, 1, 0.
  for (int i = 0; i < kBlockVolume; ++i) {
    ContentId c = data[i].content;
    // last starts at 0, which may be a real content id; the test on last_local makes the first
    // node take the lookup anyway.
    if (c != last || last_local < 0) {
      size_t slot = c < local.size() ? c : local.size() - 1;  // ids past the table save as unknown
      if (local[slot] < 0) {
        local[slot] = static_cast<int>(order.size());
        order.push_back(slot == c ? c : kContentUnknown);
      }
      last = c;
      last_local = local[slot];
    }
    ids[i] = static_cast<uint16_t>(last_local);
  }
  w.u16(static_cast<uint16_t>(order.size()));
  for (ContentId c : order) w.str16(name_of(c));
  // The three node arrays written in place: most of a block's bytes.
  const size_t at = out.size();
  out.resize(at + kBlockVolume * 4);
  // Taken after the resize and used before the next append, either of which may move the string's
  // buffer.
  auto* bytes = reinterpret_cast<uint8_t*>(out.data() + at);
  // Ids fill the first 2 * kBlockVolume bytes, then come all param1 and all param2 bytes. Node 3
  // has its id at bytes 6 and 7 and its param1 at 2 * kBlockVolume + 3.
  for (int i = 0; i < kBlockVolume; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(ids[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(ids[i] >> 8);
    bytes[2 * kBlockVolume + i] = data[i].param1;
    bytes[3 * kBlockVolume + i] = data[i].param2;
  }

  uint32_t meta_count = 0;
  // Must skip exactly what the loop below skips: an entry counted but not written would make the
  // decoder read the timers as metadata.
  for (const auto& [index, meta] : block.meta) meta_count += meta.empty() ? 0 : 1;
  w.u32(meta_count);
  for (const auto& [index, meta] : block.meta) {
    if (meta.empty()) continue;
    w.u16(index);
    w.u32(static_cast<uint32_t>(meta.fields().size()));
    for (const auto& [k, v] : meta.fields()) {
      w.str32(k);
      w.str32(v);
      w.u8(meta.is_private(k) ? 1 : 0);
    }
    // An inventory without lists becomes a string of length zero, for which the decoder skips the
    // parsing.
    w.str32(meta.inventory().lists().empty() ? std::string() : meta.inventory().serialize());
  }
  w.u32(static_cast<uint32_t>(block.timers.size()));
  for (const auto& [index, t] : block.timers) {
    w.u16(index);
    w.f32(t.timeout);
    w.f32(t.elapsed);
  }
  w.u32(static_cast<uint32_t>(block.objects.size()));
  for (const auto& o : block.objects) {
    w.str32(o.name);
    w.str32(o.staticdata);
    w.f32(o.pos.x);
    w.f32(o.pos.y);
    w.f32(o.pos.z);
    w.f64(o.stored_at);
  }
  return out;
}

}  // namespace

std::string serialize_block(const MapBlock& block, const NodeTable& nodes) {
  // The return type is spelled out because a plain lambda would return a copy of each name.
  return serialize_with(block, nodes.size(), [&](ContentId c) -> const std::string& { return nodes.name(c); });
}

std::string serialize_block(const MapBlock& block, const NodeNames& names) {
  return serialize_with(block, names.size(), [&](ContentId c) -> const std::string& { return names[c]; });
}

NodeNames node_names(const NodeTable& nodes) {
  // The position in the list is the content id, which serialize_with relies on; leaving out or
  // reordering entries would save nodes under wrong names.
  NodeNames names(nodes.size());
  for (size_t c = 0; c < names.size(); ++c) names[c] = nodes.name(static_cast<ContentId>(c));
  return names;
}

namespace {

// Unknown names are added to `add_to` when given; without it they fail the decoding.
BlockDecode decode_block(BlockPos pos, std::string_view data, const NodeTable& nodes, NodeTable* add_to) {
  Reader r(data);
  auto fail = [](std::string why) { return BlockDecode{nullptr, std::move(why)}; };
  uint8_t version = r.u8();
  if (!r.ok()) return fail("empty block data");
  if (version < 1 || version > kBlockFormatVersion)
    return fail("unsupported block version " + std::to_string(version));
  auto block = std::make_unique<MapBlock>(pos, UnfilledNodes{});  // every node is read below
  // The same bits as in serialize_with: 5 means generated and underground, with lighting not
  // complete.
  uint8_t flags = r.u8();
  block->generated = flags & 1;
  block->lighting_complete = flags & 2;
  block->underground = flags & 4;
  block->timestamp = r.f64();

  uint16_t name_count = r.u16();
  std::vector<ContentId> ids;
  ids.reserve(name_count);
  for (int i = 0; i < name_count && r.ok(); ++i) {
    std::string name(r.str16());
    if (name.empty()) return fail("empty node name in mapping");
    auto id = nodes.id(name);
    if (!id && !add_to) {
      BlockDecode out = fail("unknown node name " + name);
      // Lets the caller tell a name the table lacks from damaged data.
      out.unknown_names = true;
      return out;
    }
    // A name added here stays in the table even if the decoding fails further on.
    ids.push_back(id ? *id : add_to->add_unknown(name));
  }
  std::string_view id_bytes = r.bytes(kBlockVolume * 2);
  std::string_view p1 = r.bytes(kBlockVolume);
  std::string_view p2 = r.bytes(kBlockVolume);
  if (!r.ok()) return fail("truncated node data");
  Node* out = block->data();
  for (int i = 0; i < kBlockVolume; ++i) {
    // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise
    // spread its sign over the high bits. Bytes 01 02 give 0x0201, or 513.
    auto local = static_cast<uint16_t>(static_cast<uint8_t>(id_bytes[2 * i]) |
                                       (static_cast<uint8_t>(id_bytes[2 * i + 1]) << 8));
    // Keeps the lookup below inside ids; with an empty mapping even id 0 is refused.
    if (local >= ids.size()) return fail("node id outside the block's mapping");
    out[i] = Node(ids[local], static_cast<uint8_t>(p1[i]), static_cast<uint8_t>(p2[i]));
  }

  uint32_t meta_count = r.u32();
  // The count comes from the data and may be far too large; testing r.ok() ends the loop at the
  // first read past the end.
  for (uint32_t m = 0; m < meta_count && r.ok(); ++m) {
    uint16_t index = r.u16();
    if (index >= kBlockVolume) return fail("metadata index out of range");
    NodeMeta meta;
    uint32_t field_count = r.u32();
    for (uint32_t f = 0; f < field_count && r.ok(); ++f) {
      std::string_view key = r.str32();
      std::string_view value = r.str32();
      bool is_private = r.u8() != 0;
      meta.set_string(key, value);
      if (is_private) meta.mark_private(key, true);
    }
    std::string_view inv = r.str32();
    // Stops before a cut-off entry is parsed or stored; the check after the objects then reports
    // the truncation.
    if (!r.ok()) break;
    if (!inv.empty()) {
      auto parsed = deserialize_inventory(inv);
      if (!parsed.inventory) return fail("bad inventory at index " + std::to_string(index) + ": " + parsed.error);
      meta.inventory() = std::move(*parsed.inventory);
    }
    block->meta[index] = std::move(meta);
  }
  uint32_t timer_count = r.u32();
  for (uint32_t t = 0; t < timer_count && r.ok(); ++t) {
    uint16_t index = r.u16();
    // Values in braces are evaluated left to right, so the floats are read in the order they were
    // written; function arguments in parentheses would not promise that.
    NodeTimer timer{r.f32(), r.f32()};
    if (index >= kBlockVolume) return fail("timer index out of range");
    block->timers[index] = timer;
  }
  uint32_t object_count = r.u32();
  for (uint32_t o = 0; o < object_count && r.ok(); ++o) {
    StoredObject obj;
    obj.name = r.str32();
    obj.staticdata = r.str32();
    obj.pos.x = r.f32();
    obj.pos.y = r.f32();
    obj.pos.z = r.f32();
    // Version 1 has no such field: reading it there would swallow eight bytes of whatever follows
    // the object.
    if (version >= 2) obj.stored_at = r.f64();
    block->objects.push_back(std::move(obj));
  }
  // Comes before the test for trailing bytes, since a failed read can leave bytes unread and would
  // be reported as the wrong fault.
  if (!r.ok()) return fail("truncated block data");
  if (!r.at_end()) return fail("trailing bytes after block data");
  return {std::move(block), {}};
}

}  // namespace

BlockDecode deserialize_block(BlockPos pos, std::string_view data, NodeTable& nodes) {
  // The table is passed twice, once to look names up and once as the place to add those it lacks.
  return decode_block(pos, data, nodes, &nodes);
}

BlockDecode deserialize_block_known_names(BlockPos pos, std::string_view data, const NodeTable& nodes) {
  // Without a table to add to, the first unknown name ends the decoding and the table stays
  // unchanged.
  return decode_block(pos, data, nodes, nullptr);
}

}  // namespace qv
