// World overview images: a top-down PNG of a world, one pixel per column, the top node's
// colour (from a table by node name and group: water, grass, sand, stone, snow, leaves,
// lava...) shaded by its height. The quickest way to see whether generation looks right.
//
// The picture is drawn a band of strips of map chunks at a time, north first, and written to the
// PNG row by row, so memory does not grow with the area. Within a band the source is asked for
// one chunk column at a time, west to east, over the band's rows and the rows north and south of
// it (structures of a neighbour reach into the band); a column is read once the column east of
// it is made, so all eight neighbours of its chunks are, and the source may then let every block
// west of the column just made leave memory (they are read again from the store when needed).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/pos.h"

namespace qv {

class GenerationQueue;
class Map;
class NodeTable;
struct Node;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour of a node by its name and groups; unknown names get a stable colour of their own.
Rgb node_colour(const NodeTable& nodes, uint16_t content);

struct OverviewRange {
  int y_min = -112;  // the columns are searched from y_max down to y_min
  int y_max = 207;
};

// Where the picture's nodes come from.
struct OverviewSource {
  Map& map;
  // Makes every chunk touching the node box exist; empty: only what the map holds or stores.
  std::function<void(Vec3s min, Vec3s max)> generate;
  // Asked for the column about to be made and the next, so the next is made meanwhile (each call
  // replaces the one before); empty: nothing is made ahead.
  std::function<void(Vec3s min, Vec3s max)> prefetch;
  // Called after each column is read: the loaded blocks may leave memory but those touching the
  // node box [keep_min, keep_max] (none stay when keep_min is past keep_max). Empty: they stay.
  std::function<void(Vec3s keep_min, Vec3s keep_max)> release;
  // Called after each strip of chunks: (strips done, strips in all).
  std::function<void(int done, int total)> progress;
};

// Draws x1..x2, z1..z2 (inclusive, any order) from the source. False when the area is too
// large (8192 on a side) or the file cannot be written (nothing is left behind then).
bool render_overview_png(const OverviewSource& source, int x1, int z1, int x2, int z2,
                         const std::filesystem::path& path, OverviewRange range = {});
// Generates the chunks the rectangle needs (no map-chunk handlers), then renders.
bool render_overview_png(GenerationQueue& generation_queue, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                         OverviewRange range = {});
// Renders what the map holds (stored blocks are loaded); columns with nothing are black.
bool render_overview_png(Map& map, int x1, int z1, int x2, int z2, const std::filesystem::path& path,
                         OverviewRange range = {});

// An RGB PNG written a row at a time into a temporary file beside the target, which replaces
// the target only when every row was written; an unfinished picture is removed.
class PngRowWriter {
 public:
  PngRowWriter(const std::filesystem::path& path, int width, int height);
  ~PngRowWriter();
  PngRowWriter(const PngRowWriter&) = delete;
  PngRowWriter& operator=(const PngRowWriter&) = delete;

  bool ok() const { return ok_; }
  // width * 3 bytes; false once anything failed.
  bool write_row(const uint8_t* rgb);
  // After the last row: completes the file and moves it into place.
  bool finish();

 private:
  void abandon();

  std::filesystem::path path_, tmp_;
  int width_, height_, rows_ = 0;
  std::FILE* file_ = nullptr;
  void* png_ = nullptr;   // png_structp
  void* info_ = nullptr;  // png_infop
  bool ok_ = false;
};

}  // namespace qv
