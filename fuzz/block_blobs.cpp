// Stored map blocks: any bytes decode or are refused, and a decoded block encodes to bytes
// that decode again to the same bytes.
#include "engine/world/block_serial.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  NodeTable nodes;
  nodes.add("default:stone", {});
  nodes.add("default:water_source", {});
  nodes.add_alias("old:rock", "default:stone");
  nodes.resolve();
  BlockDecode d = deserialize_block(BlockPos{{1, -2, 3}}, fuzz::as_text(data, size), nodes);
  if (!d.block) return 0;
  const std::string bytes = serialize_block(*d.block, nodes);
  BlockDecode again = deserialize_block(BlockPos{{1, -2, 3}}, bytes, nodes);
  fuzz::check(again.block != nullptr, "an encoded block decodes");
  fuzz::check(serialize_block(*again.block, nodes) == bytes, "block bytes are stable");
  return 0;
}
