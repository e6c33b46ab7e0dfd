/*
 * Each TempDir owns one folder made by mkdtemp, so tests running at once with the same prefix get
 * different ones. The constructor sets path_ only after the folder exists, and the destructor
 * removes whatever path_ names. Errors surface as non-fatal gtest failures rather than exceptions,
 * so the test body runs on after them.
 */
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace qv::testing {

TempDir::TempDir(std::string_view prefix) {
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string tmpl = (base / ("qv-" + std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the six X's inside tmpl itself, so tmpl holds the real folder name
  // afterwards.
  if (::mkdtemp(tmpl.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary folder from " << tmpl;
    return;
  }
  path_ = tmpl;
}

TempDir::~TempDir() {
  // Still empty when creation failed, so there is nothing to remove.
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(std::string_view name, std::string_view content) const {
  auto p = file(name);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) ADD_FAILURE() << "cannot write " << p;
  return p;
}

std::string TempDir::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace qv::testing
