// Schematic files: any text reads or is refused, and what reads writes back to a file that
// places the same nodes.
#include "engine/mapgen/schematic.h"
#include "fuzz/fuzz_check.h"

namespace {
// The same nodes in every cell and the same layer chances (palette order and unused names aside).
bool same_placement(const qv::Schematic& a, const qv::Schematic& b) {
  if (a.size != b.size || a.cells.size() != b.cells.size()) return false;
  for (int y = 0; y < a.size.y; ++y)
    if (a.layer(y) != b.layer(y)) return false;
  for (size_t i = 0; i < a.cells.size(); ++i) {
    const qv::SchematicCell &p = a.cells[i], &q = b.cells[i];
    if (a.names[p.name] != b.names[q.name] || p.param2 != q.param2 || p.prob != q.prob || p.force != q.force)
      return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  SchematicRead r = parse_schematic(fuzz::as_text(data, size));
  if (!r.schematic) return 0;
  fuzz::check(r.schematic->valid(), "a schematic read is valid");
  SchematicRead again = parse_schematic(write_schematic(*r.schematic));
  fuzz::check(again.schematic && same_placement(*again.schematic, *r.schematic), "a written schematic reads back");
  return 0;
}
