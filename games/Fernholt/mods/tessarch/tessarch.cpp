// Reading, writing, placing and saving stored-building text.
#include "games/Fernholt/mods/tessarch/tessarch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/serialize.h"
#include "engine/world/voxel.h"

namespace fernholt::tessarch {

namespace {

using qv::Value;
using qv::Vec3s;

// Turns stored-building text into node entries, places entries in the map and writes boxes of the
// map back as text. read_header finds the version from a header or from the look of the text, and
// load_schematic passes the content to the matching reader: linked tables for 1 and 2, lines for
// 3, pieces for 4 and 5. The line and piece readers drop what they cannot read and go on, while
// the linked reader refuses the whole text. Placing and saving both check the box first, then load
// it, then touch its nodes.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Position after an optional sign and at least one digit at i, or npos.
size_t skip_integer(std::string_view s, size_t i) {
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t start = i;
  while (i < s.size() && is_digit(s[i])) ++i;
  // A sign with no digit after it is not an integer, so "-x" gives npos.
  return i == start ? std::string_view::npos : i;
}

// With at_least_one the white space is a required separator, and finding none at i gives npos;
// otherwise i itself may come back.
size_t skip_space(std::string_view s, size_t i, bool at_least_one) {
  const size_t start = i;
  while (i < s.size() && is_space(s[i])) ++i;
  return at_least_one && i == start ? std::string_view::npos : i;
}

// Three integers separated by white space somewhere in the text.
bool holds_three_integers(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (!is_digit(s[i]) && s[i] != '+' && s[i] != '-') continue;
    // A run of digits is tried from its first digit only. Starting further inside would end at the
    // same place and fail the same way.
    if (i > 0 && is_digit(s[i - 1])) continue;
    size_t p = skip_integer(s, i);
    bool ok = p != std::string_view::npos;
    for (int k = 0; ok && k < 2; ++k) {
      p = skip_space(s, p, true);
      ok = p != std::string_view::npos && (p = skip_integer(s, p)) != std::string_view::npos;
    }
    if (ok) return true;
  }
  return false;
}

// Before its first quote, after at least one character, the text holds "{", digits, "}".
bool holds_link(std::string_view s) {
  // Stopping at the first quote keeps braces inside later strings from counting. With no quote,
  // the whole text is searched.
  const size_t quote = s.find_first_of("\"'");
  const std::string_view head = s.substr(0, quote);
  for (size_t i = 1; i < head.size(); ++i) {
    if (head[i] != '{') continue;
    size_t j = i + 1;
    while (j < head.size() && is_digit(head[j])) ++j;
    // At least one digit is needed, so "{}" does not match. In "return {{1}, ..." the second brace
    // does.
    if (j > i + 1 && j < head.size() && head[j] == '}') return true;
  }
  return false;
}

// A whole number in 0..255, or nothing. NaN fails the comparison with its floor and infinity fails
// the range, so the cast sees neither.
std::optional<int> as_byte(const Value& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.as_number();
  if (d != std::floor(d) || d < 0 || d > 255) return std::nullopt;
  return static_cast<int>(d);
}

// The limit of one million either way comes before the cast and also turns infinity away.
std::optional<int> as_offset(const Value& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.as_number();
  if (d != std::floor(d) || std::fabs(d) > 1e6) return std::nullopt;
  return static_cast<int>(d);
}

// An entry from a table in version-5 shape; nothing when a field is of the wrong kind.
std::optional<Entry> entry_from(const Value& t) {
  if (!t.is_table()) return std::nullopt;
  Entry e;
  const auto x = as_offset(t.get("x")), y = as_offset(t.get("y")), z = as_offset(t.get("z"));
  // Position and name are required; a missing one reads as nil and refuses the entry.
  if (!x || !y || !z || !t.get("name").is_string()) return std::nullopt;
  e.x = *x, e.y = *y, e.z = *z;
  e.name = t.get("name").as_string();
  for (auto [key, field] : {std::pair{"param1", &e.param1}, std::pair{"param2", &e.param2}}) {
    const Value& v = t.get(key);
    // An absent parameter stays empty, while a written 0 is kept as 0. A value of the wrong kind
    // or range refuses the whole entry.
    if (v.is_nil()) continue;
    *field = as_byte(v);
    if (!*field) return std::nullopt;
  }
  if (const Value& m = t.get("meta"); m.is_table()) e.meta = m;
  else if (!m.is_nil()) return std::nullopt;
  return e;
}

std::optional<Value> read_table(std::string_view text) {
  auto r = qv::deserialize(text);
  if (r.ok() && r.value->is_table()) return std::move(*r.value);
  // A piece cut from a sequence is a bare "{...}", which needs "return " in front to read as a
  // value.
  r = qv::deserialize("return " + std::string(text));
  if (r.ok() && r.value->is_table()) return std::move(*r.value);
  return std::nullopt;
}

// Versions 4 and 5: entry by entry, cut where "}" "," "{" stands outside quoted strings.
std::vector<Entry> read_pieces(std::string_view content) {
  std::string text(content);
  if (size_t r = text.find("return"); r != std::string::npos) {
    size_t p = skip_space(text, r + 6, false);
    // Removes "return" and the outer opening brace together, and the matching last brace goes
    // below: "return {{a}, {b}}" becomes "{a}, {b}".
    if (p < text.size() && text[p] == '{') text.erase(r, p + 1 - r);
  }
  size_t end = text.size();
  while (end > 0 && is_space(text[end - 1])) --end;
  if (end > 0 && text[end - 1] == '}') text.erase(end - 1);
  // A copy of the same length in which escapes and quoted strings become '#'. Cuts are found here
  // and made in text at the same indexes, so the lengths must stay equal.
  std::string masked = text;
  for (size_t i = 0; i + 1 < masked.size(); ++i)
    if (masked[i] == '\\' && (masked[i + 1] == '\\' || masked[i + 1] == '"')) masked[i] = masked[i + 1] = '#', ++i;
  for (size_t i = 0; i < masked.size(); ++i) {
    if (masked[i] != '"') continue;
    size_t j = masked.find('"', i + 1);
    // A quote that is never closed masks everything to the end.
    if (j == std::string::npos) j = masked.size() - 1;
    std::fill(masked.begin() + static_cast<long>(i), masked.begin() + static_cast<long>(j) + 1, '#');
    i = j;
  }
  std::vector<Entry> out;
  // A piece that does not read, or is not a valid entry, is left out and the others are kept.
  auto take = [&](size_t from, size_t to) {
    if (auto t = read_table(std::string_view(text).substr(from, to - from)))
      if (auto e = entry_from(*t)) out.push_back(std::move(*e));
  };
  size_t start = 0;
  for (size_t i = 0; i < masked.size(); ++i) {
    // In "{a}, {b}" the brace at 2 is followed by a comma and, after the space, by a brace at 5:
    // the piece 0..2 is taken and the next one starts at 5.
    if (masked[i] != '}' || i + 1 >= masked.size() || masked[i + 1] != ',') continue;
    const size_t next = skip_space(masked, i + 2, false);
    if (next >= masked.size() || masked[next] != '{') continue;
    take(start, i + 1);
    start = next;
    // The loop's own increment then lands on the opening brace of the next piece.
    i = next - 1;
  }
  // The last piece has no comma after it, so the loop leaves it; with no cut at all, this is the
  // whole text.
  take(start, text.size());
  return out;
}

// Version 3: "X Y Z NAME PARAM1 PARAM2" lines.
std::vector<Entry> read_lines(std::string_view content) {
  std::vector<Entry> out;
  size_t i = 0;
  while (i < content.size()) {
    size_t eol = content.find_first_of("\r\n", i);
    if (eol == std::string_view::npos) eol = content.size();
    const std::string_view line = content.substr(i, eol - i);
    i = eol;
    while (i < content.size() && (content[i] == '\r' || content[i] == '\n')) ++i;
    long long v[3];
    size_t p = skip_space(line, 0, false);
    bool ok = true;
    for (int k = 0; ok && k < 3; ++k) {
      const size_t q = skip_integer(line, p);
      if (q == std::string_view::npos) { ok = false; break; }
      v[k] = std::strtoll(std::string(line.substr(p, q - p)).c_str(), nullptr, 10);
      p = skip_space(line, q, true);
      // White space must follow every coordinate, the third included, because the name comes next.
      ok = p != std::string_view::npos;
    }
    if (!ok) continue;
    size_t q = p;
    while (q < line.size() && !is_space(line[q])) ++q;
    Entry e;
    e.name = std::string(line.substr(p, q - p));
    int params[2];
    for (int k = 0; ok && k < 2; ++k) {
      p = skip_space(line, q, true);
      if (p == std::string_view::npos) { ok = false; break; }
      q = p;
      while (q < line.size() && is_digit(line[q])) ++q;
      // Three digits at most, which also keeps stoi within range; the limit of 255 is checked
      // after it. A sign is not accepted here.
      if (q == p || q - p > 3) { ok = false; break; }
      params[k] = std::stoi(std::string(line.substr(p, q - p)));
      ok = params[k] <= 255;
    }
    if (!ok || std::llabs(v[0]) > 1000000 || std::llabs(v[1]) > 1000000 || std::llabs(v[2]) > 1000000) continue;
    e.x = static_cast<int>(v[0]), e.y = static_cast<int>(v[1]), e.z = static_cast<int>(v[2]);
    // A 0 is left absent, so "0 2" sets param2 alone. Text after the second parameter is ignored.
    if (params[0] != 0) e.param1 = params[0];
    if (params[1] != 0) e.param2 = params[1];
    out.push_back(std::move(e));
  }
  return out;
}

// The linked flat form: a field holding a table {n} stands for the n-th table of the sequence.
class LinkResolver {
 public:
  // Keeps a reference, so the tables must outlive the resolver.
  explicit LinkResolver(const Value& tables) : tables_(tables) {}
  // Has three outcomes: nothing when the links loop or nest too deep, a nil value when there is no
  // n-th table, and otherwise a copy with its links filled in.
  std::optional<Value> table(size_t n, int depth) {
    // visiting_ holds just the tables on the current path, so two fields may link to the same
    // table, but a table may not reach itself.
    if (depth > kMaxLinkDepth || visiting_.count(n)) return std::nullopt;
    const Value& t = tables_.get(static_cast<double>(n));
    if (!t.is_table()) return Value();
    visiting_.insert(n);
    Value out = Value::table();
    for (const auto& [k, v] : t.entries()) {
      if (!v.is_table()) {
        out.set(k, v);
        continue;
      }
      const Value& link = v.get(1);
      // A table field that does not start with a whole number of 1 or more is no link and is
      // dropped.
      if (!link.is_number() || link.as_number() < 1 || link.as_number() != std::floor(link.as_number())) continue;
      auto linked = table(static_cast<size_t>(link.as_number()), depth + 1);
      // A refusal goes straight up and leaves visiting_ filled, which does not matter because
      // read_linked then gives up on the whole text.
      if (!linked) return std::nullopt;
      if (!linked->is_nil()) out.set(k, std::move(*linked));
    }
    visiting_.erase(n);
    return out;
  }

 private:
  const Value& tables_;
  std::set<size_t> visiting_;
};

std::optional<std::vector<Entry>> read_linked(std::string_view content, int version) {
  auto tables = read_table(content);
  if (!tables) return std::nullopt;
  LinkResolver links(*tables);
  // The first table is the sequence of entries; with its links filled in, everything they need
  // hangs below it.
  auto first = links.table(1, 0);
  if (!first) return std::nullopt;
  std::vector<Entry> out;
  if (!first->is_table()) return out;
  for (const Value& raw : first->array_part()) {
    Value t = raw;
    // Version 1 keeps the position in part 1 and the node in part 2, so both are copied into one
    // flat table. Metadata is not carried over.
    if (version == 1) {
      Value flat = Value::table();
      const Value& p = raw.get(1);
      const Value& n = raw.get(2);
      for (const char* k : {"x", "y", "z"}) flat.set(k, p.get(k));
      for (const char* k : {"name", "param1", "param2"}) flat.set(k, n.get(k));
      t = flat;
    }
    auto e = entry_from(t);
    if (!e) return std::nullopt;
    out.push_back(std::move(*e));
  }
  return out;
}

Value entry_table(const Entry& e) {
  Value t = Value::table();
  t.set("x", e.x);
  t.set("y", e.y);
  t.set("z", e.z);
  t.set("name", e.name);
  if (e.param1.value_or(0) != 0) t.set("param1", *e.param1);
  if (e.param2.value_or(0) != 0) t.set("param2", *e.param2);
  if (e.meta) t.set("meta", *e.meta);
  return t;
}

// Needs corners within the map's limits: the cast to 16 bits would otherwise wrap, 70000 becoming
// 4464.
Vec3s corner(const long long c[3]) {
  return {static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]), static_cast<int16_t>(c[2])};
}

// Makes every block of the box loaded with one bulk read.
void load_box(qv::Server& server, Vec3s low, Vec3s high) {
  qv::VoxelBuffer buffer;
  buffer.read_from_map(server.map(), low, high, server.game_time());
}

// The metadata worth storing: at least one field or one list with slots.
std::optional<Value> stored_meta(const qv::NodeMeta* meta) {
  if (!meta) return std::nullopt;
  bool slots = false;
  for (const auto& list : meta->inventory().lists()) slots = slots || list.size() > 0;
  if (meta->fields().empty() && !slots) return std::nullopt;
  return meta->to_table();
}

}  // namespace

Header read_header(std::string_view value) {
  size_t i = 0;
  while (i < value.size() && is_digit(value[i])) ++i;
  // The separator must follow the digits directly, so a version-3 line such as "0 0 0
  // default:stone 0 0" is not taken for a header despite its colon.
  if (i > 0 && i < value.size() && (value[i] == ',' || value[i] == ':')) {
    const size_t colon = value.find(':');
    if (colon != std::string_view::npos) {
      Header h;
      std::vector<std::string> parts;
      std::string_view head = value.substr(0, colon);
      for (size_t start = 0;;) {
        const size_t comma = head.find(',', start);
        parts.emplace_back(head.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      // Six digits fit an int. A longer number leaves the version empty, and load_schematic then
      // refuses the text.
      if (parts.front().size() <= 6) h.version = std::stoi(parts.front());
      h.fields = std::vector<std::string>(parts.begin() + 1, parts.end());
      // A view into value, not a copy, so the caller's text must outlive the header.
      h.content = value.substr(colon + 1);
      return h;
    }
  }
  const bool brace = value.find('{') != std::string_view::npos;
  if (!brace && holds_three_integers(value)) return {3, std::nullopt, value};
  // Tested before the plain brace check, since linked text holds braces too and would otherwise be
  // read as version 4.
  if (holds_link(value)) return {value.find("[\"meta\"]") != std::string_view::npos ? 2 : 1, std::nullopt, value};
  if (brace) return {4, std::nullopt, value};
  return {std::nullopt, std::nullopt, value};
}

std::optional<std::vector<Entry>> load_schematic(std::string_view value) {
  const Header h = read_header(value);
  if (!h.version) return std::nullopt;
  switch (*h.version) {
    case 1:
    case 2: return read_linked(h.content, *h.version);
    case 3: return read_lines(h.content);
    case 4:
    case 5: return read_pieces(h.content);
    default: return std::nullopt;
  }
}

Box allocate_with_nodes(Vec3s origin, const std::vector<Entry>& nodes) {
  constexpr long long kHuge = std::numeric_limits<long long>::max();
  // Starts inside out so that the first entry sets both corners.
  Box b{{kHuge, kHuge, kHuge}, {-kHuge, -kHuge, -kHuge}, nodes.size()};
  const long long o[3] = {origin.x, origin.y, origin.z};
  for (const Entry& e : nodes) {
    const long long p[3] = {o[0] + e.x, o[1] + e.y, o[2] + e.z};
    for (int a = 0; a < 3; ++a) b.low[a] = std::min(b.low[a], p[a]), b.high[a] = std::max(b.high[a], p[a]);
  }
  return b;
}

std::optional<Box> allocate(Vec3s origin, std::string_view value) {
  auto nodes = load_schematic(value);
  if (!nodes) return std::nullopt;
  return allocate_with_nodes(origin, *nodes);
}

bool box_allowed(const Box& box) {
  // Must come first: the corners of an empty box are huge, and their difference would overflow.
  if (box.count == 0) return true;
  for (int a = 0; a < 3; ++a) {
    // Both corners belong to the box, hence the + 1: 0..255 is 256 and allowed, 0..256 is 257 and
    // refused.
    if (box.high[a] - box.low[a] + 1 > kMaxBoxSide) return false;
    if (box.low[a] < qv::kWorldMin || box.high[a] > qv::kWorldMax) return false;
  }
  return true;
}

std::optional<size_t> deserialize(qv::Server& server, Vec3s origin, std::string_view value) {
  auto nodes = load_schematic(value);
  if (!nodes) return std::nullopt;
  return place_entries(server, origin, *nodes);
}

std::optional<size_t> place_entries(qv::Server& server, Vec3s origin, const std::vector<Entry>& nodes) {
  const Box box = allocate_with_nodes(origin, nodes);
  if (!box_allowed(box)) return std::nullopt;
  // Has to return before corner() is called, because an empty box passes the check with corners
  // that do not fit 16 bits.
  if (nodes.empty()) return 0;
  load_box(server, corner(box.low), corner(box.high));
  // One relight of the written box once every node stands, not one light update per node.
  qv::Map::LightBatch batch(server.map());
  for (const Entry& e : nodes) {
    const Vec3s p{static_cast<int16_t>(origin.x + e.x), static_cast<int16_t>(origin.y + e.y),
                  static_cast<int16_t>(origin.z + e.z)};
    // Absent parameters are written as 0.
    server.set_node(p, {e.name, static_cast<uint8_t>(e.param1.value_or(0)), static_cast<uint8_t>(e.param2.value_or(0))});
    if (!e.meta) continue;
    if (qv::NodeMeta* meta = server.map().meta(p)) {
      meta->from_table(*e.meta);
      // The change went in through the metadata pointer, so the map is told about it separately.
      server.map().mark_modified(p);
    }
  }
  // Counts entries, not places: two entries at one position count as 2.
  return nodes.size();
}

std::string write_text(const std::vector<Entry>& entries) {
  Value seq = Value::table();
  for (const Entry& e : entries) seq.push(entry_table(e));
  return std::to_string(LATEST_SERIALIZATION_VERSION) + ":" + qv::serialize(seq);
}

std::optional<Serialized> serialize(qv::Server& server, Vec3s pos1, Vec3s pos2) {
  const Vec3s low{std::min(pos1.x, pos2.x), std::min(pos1.y, pos2.y), std::min(pos1.z, pos2.z)};
  const Vec3s high{std::max(pos1.x, pos2.x), std::max(pos1.y, pos2.y), std::max(pos1.z, pos2.z)};
  // A count of 1 keeps box_allowed from treating the box as empty and passing it unchecked.
  const Box box{{low.x, low.y, low.z}, {high.x, high.y, high.z}, 1};
  if (!box_allowed(box)) return std::nullopt;
  load_box(server, low, high);
  std::vector<Entry> entries;
  for (int x = low.x; x <= high.x; ++x)
    for (int y = low.y; y <= high.y; ++y)
      for (int z = low.z; z <= high.z; ++z) {
        const Vec3s p{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)};
        const qv::NodeInfo n = server.node_info(p);
        if (n.name == "air" || n.name == "ignore") continue;
        // Offsets count from the low corner, so placing the text at that corner puts the nodes
        // back where they stood.
        Entry e{.x = x - low.x, .y = y - low.y, .z = z - low.z, .name = n.name};
        if (n.param1) e.param1 = n.param1;
        if (n.param2) e.param2 = n.param2;
        e.meta = stored_meta(server.map().find_meta(p));
        entries.push_back(std::move(e));
      }
  return Serialized{write_text(entries), entries.size()};
}

std::optional<std::vector<Entry>> entries_from_schematic(const qv::Schematic& s) {
  std::vector<std::optional<Value>> metas;
  // All metadata texts are read before any cell, so one that does not read refuses the schematic
  // even if no cell uses it.
  for (const std::string& text : s.metas) {
    auto t = read_table(text);
    if (!t) return std::nullopt;
    metas.push_back(std::move(t));
  }
  std::vector<Entry> out;
  for (int x = 0; x < s.size.x; ++x)
    for (int y = 0; y < s.size.y; ++y)
      for (int z = 0; z < s.size.z; ++z) {
        const qv::SchematicCell& c = s.at(x, y, z);
        const std::string& name = s.names[c.name];
        // A probability above 0 counts as certain: no chance is drawn for a cell or a layer.
        if (c.prob == 0 || s.layer(y) == 0 || name == "air" || name == "ignore") continue;
        Entry e{.x = x, .y = y, .z = z, .name = name};
        if (c.param2) e.param2 = c.param2;
        // Metadata numbers start at 1 and 0 means none; a number past the list leaves the entry
        // without metadata.
        if (c.meta && c.meta <= metas.size()) e.meta = metas[c.meta - 1];
        out.push_back(std::move(e));
      }
  return out;
}

void init(qv::ModContext&) {}

}  // namespace fernholt::tessarch
