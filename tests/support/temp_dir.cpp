/*
 * Makes a uniquely named directory with mkdtemp and deletes its whole tree on destruction.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <stdexcept>

namespace testing_support {

TempDir::TempDir(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing from the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
