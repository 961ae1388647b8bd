// An ordered list that keeps its first element inline. Key lists, note lists and failure lists
// of the static evaluators nearly always hold one element, so the common case allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace vorn::expr {

template <class T> class SmallList {
public:
  SmallList() = default;
  explicit SmallList(const T &value) { push_back(value); }

  void push_back(const T &value) {
    if (size_ == 0) {
      first_ = value;
    } else {
      rest_.push_back(value);
    }
    ++size_;
  }

  void append(const SmallList &other) {
    for (uint32_t i = 0; i < other.size(); ++i)
      push_back(other[i]);
  }

  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T &operator[](uint32_t i) const { return i == 0 ? first_ : rest_[i - 1]; }

private:
  T first_{};
  std::vector<T> rest_;
  uint32_t size_ = 0;
};

} // namespace vorn::expr
