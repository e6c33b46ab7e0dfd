// Settings files: any text reads (with problems listed), writes back to text that reads to the
// same entries, and a value set from the input reads back as it was set.
#include "engine/core/settings.h"
#include "fuzz/fuzz_check.h"

namespace {
std::vector<std::pair<std::string, std::string>> entries(const qv::Settings& s) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& k : s.keys()) out.emplace_back(k, *s.get(k));
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  const std::string_view text = fuzz::as_text(data, size);
  Settings s;
  s.load_text(text);
  Settings back;
  back.load_text(s.to_text());
  fuzz::check(entries(back) == entries(s), "settings text reads back");
  // The input as a value ("key" and the text after the first NUL byte, or all of it).
  const size_t nul = text.find('\0');
  const std::string_view value = nul == std::string_view::npos ? text : text.substr(nul + 1);
  if (s.set("fuzz_value", value)) {
    Settings reread;
    reread.load_text(s.to_text());
    fuzz::check(reread.get("fuzz_value") == std::string(value), "a value set reads back as written");
    fuzz::check(entries(reread) == entries(s), "settings text with a new value reads back");
  }
  return 0;
}
