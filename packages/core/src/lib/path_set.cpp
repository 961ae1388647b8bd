#include "lib/path_set.h"

namespace vorn::lib {

std::string path_key(std::string_view path) {
  std::string key;
  key.reserve(path.size());
  size_t i = 0;
  if (!path.empty() && path[0] == '/')
    key += '/';
  bool first = true;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/')
      ++i;
    size_t end = path.find('/', i);
    if (end == std::string_view::npos)
      end = path.size();
    std::string_view component = path.substr(i, end - i);
    i = end;
    if (component.empty())
      continue;
    bool leading = first && key.empty();
    first = false;
    if (component == "." && !leading)
      continue;
    if (!key.empty() && key.back() != '/')
      key += '/';
    key.append(component);
  }
  return key;
}

bool PathSet::insert(std::string path) {
  if (!keys_.insert(path_key(path)).second)
    return false;
  paths_.push_back(std::move(path));
  return true;
}

} // namespace vorn::lib
