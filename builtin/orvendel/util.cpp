/*
 * Compares the front of the text, cut to the prefix's length.
 */
#include "builtin/orvendel/util.h"

namespace qv::builtin {

bool string_starts(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace qv::builtin
