// The operations the biome painter runs on its bulk voxel buffer: the biome classifier, the plant
// pickers, the papyrus column, the elf workshop and the 22 voxel tree builders.
//
// Each writes only into the arrays it is given, never reads them, and keeps no state. A write
// sets the cell's param2 only where a value is given (shape bytes, facings); otherwise the cell
// keeps the byte the buffer held. Cells outside the buffer's area are ignored. Content ids come from the table
// the mod builds when the mods are loaded; names not registered are skipped.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/mapgen/generation_queue.h"
#include "engine/server/server.h"
#include "engine/world/voxel.h"

namespace fernholt::braxmapgen {

// The room a chunk's canvas copies the map's blocks into, kept from chunk to chunk (the server's).
struct ChunkRoom {
  qv::VoxelBuffer buffer;       // the chunk and its margin, a block read when first touched
  std::vector<uint8_t> copied;  // per block of the area
};

// The painter's view of one buffer: separate content and param2 arrays of an area, a voxel
// buffer written in place, or a chunk and its margin over the map's blocks, each block copied
// when first touched (a chunk's painter reads little of its margin) and the changed cells
// written back together. Names resolve to content ids once per canvas.
class Canvas {
 public:
  Canvas(qv::Server& server, const qv::VoxelBox& area, std::vector<qv::ContentId>& data, std::vector<uint8_t>& param2)
      : server(server), area(area), data_(&data), param2_(&param2) {}
  Canvas(qv::Server& server, qv::VoxelBuffer& buffer) : server(server), area(buffer.area()), buffer_(&buffer) {}
  // `area` whole blocks.
  Canvas(qv::Server& server, const qv::VoxelBox& area, ChunkRoom& room);

  qv::Server& server;
  const qv::VoxelBox& area;

  size_t volume() const { return buffer_ || room_ ? area.volume() : data_->size(); }
  qv::ContentId content(size_t i) const {
    return buffer_ ? buffer_->at(i).content : room_ ? cell(i).content : (*data_)[i];
  }
  uint8_t param2(size_t i) const { return buffer_ ? buffer_->at(i).param2 : room_ ? cell(i).param2 : (*param2_)[i]; }
  // Copies the block holding cell i in when it is not yet (a chunk's canvas), so that
  // copied_content reads its cells without the test.
  void copy_in(size_t i) const {
    if (room_) cell(i);
  }
  qv::ContentId copied_content(size_t i) const { return room_ ? room_->buffer.at(i).content : content(i); }
  // A chunk's canvas: writes the changed cells to the map, relit, liquids woken, cells of chunks
  // not made yet handed to the generator's pending writes.
  void write_back(qv::GenerationQueue& gq);
  // The content id of a name; kContentIgnore when it is not registered.
  qv::ContentId id(std::string_view name);
  // Writes a node by name at (x, y, z), and param2 when given (else the cell's stays); nothing
  // outside the area or for an unknown name.
  void put(int x, int y, int z, std::string_view name, std::optional<uint8_t> p2 = std::nullopt);
  void put_index(size_t i, std::string_view name, std::optional<uint8_t> p2 = std::nullopt) { put_id(i, id(name), p2); }
  void put_id(size_t i, qv::ContentId id, std::optional<uint8_t> p2 = std::nullopt);
  int whole(int lo, int hi);
  double real();

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  const qv::Node& cell(size_t i) const;
  // i / d as a multiply and a shift: exact for d from 16 to 2^12 and i below 2^28 (an area's index).
  struct Divider {
    uint64_t magic;
    explicit Divider(uint64_t d) : magic(((uint64_t{1} << 40) + d - 1) / d) {}
    size_t of(size_t i) const { return static_cast<size_t>((i * magic) >> 40); }
  };
  std::vector<qv::ContentId>* data_ = nullptr;
  ChunkRoom* room_ = nullptr;
  Divider by_row_{1}, by_layer_{1};  // index to row (y, z), row to z
  std::vector<uint8_t>* param2_ = nullptr;
  qv::VoxelBuffer* buffer_ = nullptr;
  std::unordered_map<std::string, qv::ContentId, NameHash, std::equal_to<>> ids_;
};

// The thirteen regions.
enum Biome : int {
  kAngmar = 1, kSnowplains, kTrollshaws, kDunlands, kGondor, kIthilien, kLorien, kMordor,
  kFangorn, kMirkwood, kIronHills, kRohan, kShire
};

struct BiomeThresholds {
  double LOTET, LOHUT, LORAN, HITET, HIHUT, HIRAN;
};
int braxmapgen_biomes(double n_temp, double n_humid, double n_ran, const BiomeThresholds& t);

void braxmapgen_grass(Canvas& c, size_t i);
void braxmapgen_lorien_grass(Canvas& c, size_t i);
void braxmapgen_farmingplants(Canvas& c, size_t i);
void braxmapgen_ithildinplants(Canvas& c, size_t i);
void braxmapgen_lorienplants(Canvas& c, size_t i);
void braxmapgen_farmingrareplants(Canvas& c, size_t i);
void braxmapgen_papyrus(Canvas& c, int x, int y, int z);
void braxmapgen_elf_workshop(Canvas& c, int x, int y, int z);

// The voxel tree builders, by name, with their reach (for choosing bases).
using VoxelTreeFn = void (*)(Canvas&, int x, int y, int z);
struct VoxelTree {
  const char* name;
  VoxelTreeFn build;
  int reach_xz_min, reach_xz_max, reach_y_min, reach_y_max;
};
const std::vector<VoxelTree>& voxel_trees();
const VoxelTree* voxel_tree(std::string_view name);

}  // namespace fernholt::braxmapgen
