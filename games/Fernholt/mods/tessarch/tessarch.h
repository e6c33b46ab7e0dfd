// The Fernholt mod `tessarch`: stored-building text, the plain-text record of the nodes of a box.
//
// A text is a header ("5:", the only version written) and a serialized table holding a sequence
// of node entries: offset x, y, z, name, param1 and param2 (absent when 0) and meta (fields and
// inventory lists). Older texts (versions 1 to 4, no header) are read too. "air" and "ignore" are
// never stored, so a placed text leaves what stands where it stores nothing.
//
// Placing sets every entry through the ordinary node-setting operation, in the text's order, so
// removal and construction handlers run node by node, inside one light batch (the box relights
// once every node stands); an entry's metadata then replaces what the node's construction
// handler set. The readers refuse what could harm the world: a box over
// 256 nodes a side or past the map's limits, parameters outside 0..255, links of the old linked
// form that loop or nest deeper than kMaxLinkDepth.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"
#include "engine/mapgen/schematic.h"
#include "engine/server/server.h"

namespace fernholt::tessarch {

inline constexpr int LATEST_SERIALIZATION_VERSION = 5;
// The largest box side that is placed or saved.
inline constexpr int kMaxBoxSide = 256;
// How deep the links of the linked flat form (versions 1 and 2) may nest.
inline constexpr int kMaxLinkDepth = 8;

struct Header {
  std::optional<int> version;                      // nothing: the text fits no form
  std::optional<std::vector<std::string>> fields;  // extra header fields; nothing for the old forms
  std::string_view content;                        // the text after the header, or the whole text
};

// One stored node; offsets from the origin the text is placed at.
struct Entry {
  int x = 0, y = 0, z = 0;
  std::string name;
  std::optional<int> param1, param2;
  std::optional<qv::Value> meta;  // {fields = {...}, inventory = {list = {item strings}}}
};

struct Box {
  // Whole-number corners; with no entries low is +huge and high -huge on every axis.
  long long low[3], high[3];
  size_t count = 0;
};

struct Serialized {
  std::string text;
  size_t count = 0;
};

Header read_header(std::string_view value);
// The entries in version-5 shape, or nothing when the text cannot be read.
std::optional<std::vector<Entry>> load_schematic(std::string_view value);
Box allocate_with_nodes(qv::Vec3s origin_pos, const std::vector<Entry>& nodes);
std::optional<Box> allocate(qv::Vec3s origin_pos, std::string_view value);
// Places the text; the number of entries, or nothing (nothing placed) when it cannot be read or
// its box is refused.
std::optional<size_t> deserialize(qv::Server& server, qv::Vec3s origin_pos, std::string_view value);
// Places entries already read (a stored building kept in memory) as deserialize places a text.
std::optional<size_t> place_entries(qv::Server& server, qv::Vec3s origin_pos, const std::vector<Entry>& nodes);
// The box (corners in any order) as version-5 text; nothing when the box is refused.
std::optional<Serialized> serialize(qv::Server& server, qv::Vec3s pos1, qv::Vec3s pos2);

// The entries of a schematic: every cell that places (probability above 0) a node other than
// air, with its param2 and its palette entry's metadata; nothing when a metadata text does not
// read as a table. Offsets count from the schematic's low corner.
std::optional<std::vector<Entry>> entries_from_schematic(const qv::Schematic& s);

// The version-5 text of these entries (what serialize writes).
std::string write_text(const std::vector<Entry>& entries);
// Whether a box of these corners may be placed or saved.
bool box_allowed(const Box& box);

void init(qv::ModContext& ctx);

}  // namespace fernholt::tessarch
