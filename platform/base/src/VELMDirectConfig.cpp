/*
 * Keeps one process-wide list of document types behind a mutex, so that one thread may add a type
 * while another looks one up.
 */
#include <velm/base/VELMDirectConfig.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
std::mutex typesMutex;
std::vector<VELMString> directTypes;
}  // namespace

void VELMDirectConfig::AddDirectDocType(const VELMString& type) {
  const std::lock_guard lock(typesMutex);
  // A type added twice is stored twice, which leaves the lookup's answer unchanged.
  directTypes.push_back(type);
}

bool VELMDirectConfig::IsDirectDocType(const VELMString& type) {
  const std::lock_guard lock(typesMutex);
  return std::find(directTypes.begin(), directTypes.end(), type) != directTypes.end();
}
