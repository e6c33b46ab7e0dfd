// The serialized-table reader: any text reads or is refused, and what reads writes back to
// text that reads to the same value.
#include "engine/core/serialize.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  DeserializeResult r = deserialize(fuzz::as_text(data, size));
  if (!r.ok()) return 0;
  const std::string text = serialize(*r.value);
  DeserializeResult again = deserialize(text);
  fuzz::check(again.ok(), "written table text reads back");
  fuzz::check(serialize(*again.value) == text, "written table text is stable");
  return 0;
}
