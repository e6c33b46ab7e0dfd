/*
 * Turns waiting structure writes into text and back. Writing walks the map once, numbering node
 * contents in order of first use, and puts the name lines ahead of the writes that refer to them.
 * Reading goes line by line and checks each write against the names seen so far. Until the end
 * line is confirmed the nodes carry name indices instead of content ids, so a text that fails to
 * parse leaves the node table unchanged.
 */
#include "engine/mapgen/pending_file.h"

#include <charconv>
#include <limits>

namespace qv {

namespace {

// The trailing space belongs to the match: what follows goes straight to parse_int(), which
// accepts no leading blank.
constexpr std::string_view kHeader = "quorvane mapgen pending ";
constexpr int kVersion = 1;

// Splits off the next space-separated word of line.
std::string_view next_word(std::string_view& line) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  size_t end = line.find(' ');
  std::string_view word = line.substr(0, end);
  // The separator stays at the front of the rest, which node() relies on: " 0 a b" gives "0" and
  // leaves " a b".
  line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  return word;
}

template <typename T>
std::optional<T> parse_int(std::string_view word) {
  T v{};
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // The whole word has to be used up, so "12x", "+5", an empty word and a value too large for T
  // are all refused.
  if (ec != std::errc() || ptr != word.data() + word.size() || word.empty()) return std::nullopt;
  return v;
}

bool has_control_bytes(std::string_view s) {
  // Unsigned, because as signed values the bytes of non-ASCII UTF-8 letters would be negative and
  // count as control bytes.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// Good for one text: names_ and writes_ fill up during run() and are not reset.
class Parser {
 public:
  explicit Parser(NodeTable& nodes) : nodes_(nodes) {}

  PendingParse run(std::string_view text) {
    size_t line_no = 0;
    bool ended = false;
    while (!text.empty()) {
      size_t nl = text.find('\n');
      // Even the last line needs its newline, so a text cut right after "end" is refused too.
      if (nl == std::string_view::npos) return fail(line_no + 1, "line without an end");
      std::string_view line = text.substr(0, nl);
      text.remove_prefix(nl + 1);
      ++line_no;
      if (ended) return fail(line_no, "text after the end line");
      std::string error;
      if (line_no == 1)
        error = header(line);
      else if (line == "end")
        ended = true;
      else
        error = record(line);
      if (!error.empty()) return fail(line_no, error);
    }
    if (!ended) return fail(line_no, "the end line is missing (file cut short)");
    resolve_names();
    return {std::move(writes_), {}};
  }

 private:
  static PendingParse fail(size_t line_no, const std::string& why) {
    return {std::nullopt, "line " + std::to_string(line_no) + ": " + why};
  }

  static std::string header(std::string_view line) {
    if (!line.starts_with(kHeader)) return "not a pending-writes file";
    auto version = parse_int<int>(line.substr(kHeader.size()));
    if (!version) return "bad version";
    if (*version != kVersion) return "unsupported version " + std::to_string(*version);
    return {};
  }

  std::string record(std::string_view line) {
    std::string_view kind = next_word(line);
    if (kind == "node") return node(line);
    if (kind == "w") return write(line);
    return "unknown record '" + std::string(kind) + "'";
  }

  std::string node(std::string_view line) {
    auto index = parse_int<size_t>(next_word(line));
    // Indices have to be dense because a name is found later by its position in names_.
    if (!index || *index != names_.size()) return "node indices must count up from 0";
    // An index is kept in a ContentId field until resolve_names(), so it may not pass that type's
    // maximum.
    if (names_.size() > std::numeric_limits<ContentId>::max()) return "more node names than content ids";
    if (!line.starts_with(' ')) return "node without a name";
    std::string name(line.substr(1));
    if (name.empty() || has_control_bytes(name)) return "bad node name";
    names_.push_back(std::move(name));
    return {};
  }

  std::string write(std::string_view line) {
    int values[7];  // x y z node param1 param2 forced
    for (int& v : values) {
      auto n = parse_int<int>(next_word(line));
      if (!n) return "a write needs 7 whole numbers";
      v = *n;
    }
    if (!next_word(line).empty()) return "a write needs 7 whole numbers";
    // The casts may wrap; comparing with the wide values catches it, as 70000 would become 4464.
    Vec3s pos{static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]), static_cast<int16_t>(values[2])};
    if (pos.x != values[0] || pos.y != values[1] || pos.z != values[2] || !in_world(pos))
      return "position outside the world";
    // A write may refer only to a name line above it.
    if (values[3] < 0 || static_cast<size_t>(values[3]) >= names_.size()) return "unknown node index";
    if (values[4] < 0 || values[4] > 255 || values[5] < 0 || values[5] > 255) return "param out of range";
    if (values[6] != 0 && values[6] != 1) return "forced must be 0 or 1";
    // The content holds the name's index until the whole file has parsed.
    Node n(static_cast<ContentId>(values[3]), static_cast<uint8_t>(values[4]), static_cast<uint8_t>(values[5]));
    writes_[chunk_of_node(pos)].push_back({pos, n, values[6] == 1});
    return {};
  }

  // Names become ids only for a valid file, so a damaged one adds no unknown names.
  void resolve_names() {
    std::vector<ContentId> ids;
    for (const std::string& name : names_) {
      auto id = nodes_.id(name);
      ids.push_back(id ? *id : nodes_.add_unknown(name));
    }
    // Each content is read as an index and overwritten with an id, so this may run only once over
    // the writes.
    for (auto& [chunk, list] : writes_)
      for (Spill& s : list) s.node.content = ids[s.node.content];
  }

  NodeTable& nodes_;
  std::vector<std::string> names_;
  PendingWrites writes_;
};

}  // namespace

std::string serialize_pending(const PendingWrites& writes, const NodeTable& nodes) {
  std::string out = std::string(kHeader) + std::to_string(kVersion) + "\n";
  std::map<ContentId, size_t> index;  // content id → node line
  // Kept apart because new names turn up during the walk, yet their lines must precede the writes.
  std::string body;
  for (const auto& [chunk, list] : writes)
    for (const Spill& s : list) {
      // The size is taken before the insertion, so contents 7, 3, 7 get indices 0, 1, 0.
      auto [it, fresh] = index.try_emplace(s.node.content, index.size());
      if (fresh) out += "node " + std::to_string(it->second) + " " + nodes.name(s.node.content) + "\n";
      body += "w " + std::to_string(s.pos.x) + " " + std::to_string(s.pos.y) + " " + std::to_string(s.pos.z) + " " +
              std::to_string(it->second) + " " + std::to_string(s.node.param1) + " " + std::to_string(s.node.param2) +
              " " + (s.forced ? "1" : "0") + "\n";
    }
  return out + body + "end\n";
}

PendingParse parse_pending(std::string_view text, NodeTable& nodes) { return Parser(nodes).run(text); }

}  // namespace qv
