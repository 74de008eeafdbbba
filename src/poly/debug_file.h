#pragma once

#include <cstdio>
#include <memory>

namespace velm::detail {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

/// A text file of the debugging aids; null when it could not be opened.
using DebugFile = std::unique_ptr<std::FILE, CloseFile>;

}  // namespace velm::detail
