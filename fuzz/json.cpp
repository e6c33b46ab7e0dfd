// The JSON reader and writer: any text reads or is refused; what reads is written, compact
// and indented, and the compact text reads again.
#include "engine/core/json.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  JsonParseResult r = parse_json(fuzz::as_text(data, size));
  if (!r.ok()) return 0;
  JsonWriteResult pretty = write_json(*r.value, true);
  JsonWriteResult compact = write_json(*r.value, false);
  fuzz::check(pretty.ok() == compact.ok(), "both layouts write the same values");
  if (!compact.ok()) return 0;
  JsonParseResult again = parse_json(*compact.text);
  fuzz::check(again.ok(), "written JSON reads back");
  JsonWriteResult twice = write_json(*again.value, false);
  fuzz::check(twice.ok() && *twice.text == *compact.text, "written JSON is stable");
  return 0;
}
