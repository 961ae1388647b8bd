// A small open-addressing map keyed by symbol numbers. The analysis tables hold a handful of
// symbols per file, so a linear-probing table over hash_u32 answers each question with one probe
// and allocates nothing until the first insertion.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "support/hash.h"
#include "syntax/ast.h"

namespace vorn::expr {

template <class V> class SymbolMap {
public:
  // Adds or replaces the entry of `symbol`; kNoSymbol is never stored.
  void insert(uint32_t symbol, V value) {
    if (symbol == syntax::kNoSymbol)
      return;
    if ((size_ + 1) * 2 > keys_.size())
      grow();
    uint32_t slot = find_slot(symbol);
    if (keys_[slot] == syntax::kNoSymbol) {
      keys_[slot] = symbol;
      ++size_;
    }
    values_[slot] = std::move(value);
  }

  const V *find(uint32_t symbol) const {
    if (size_ == 0 || symbol == syntax::kNoSymbol)
      return nullptr;
    uint32_t slot = find_slot(symbol);
    return keys_[slot] == symbol ? &values_[slot] : nullptr;
  }

  bool contains(uint32_t symbol) const { return find(symbol) != nullptr; }
  uint32_t size() const { return size_; }

private:
  // The slot holding `symbol`, or the empty slot where it belongs. The table is never full.
  uint32_t find_slot(uint32_t symbol) const {
    uint32_t mask = uint32_t(keys_.size()) - 1;
    uint32_t slot = uint32_t(hash_u32(symbol) >> 32) & mask;
    while (keys_[slot] != syntax::kNoSymbol && keys_[slot] != symbol)
      slot = (slot + 1) & mask;
    return slot;
  }

  void grow() {
    std::vector<uint32_t> old_keys(keys_.empty() ? 8 : keys_.size() * 2, syntax::kNoSymbol);
    std::vector<V> old_values(old_keys.size());
    old_keys.swap(keys_);
    old_values.swap(values_);
    for (size_t i = 0; i < old_keys.size(); ++i) {
      if (old_keys[i] == syntax::kNoSymbol)
        continue;
      uint32_t slot = find_slot(old_keys[i]);
      keys_[slot] = old_keys[i];
      values_[slot] = std::move(old_values[i]);
    }
  }

  std::vector<uint32_t> keys_;
  std::vector<V> values_;
  uint32_t size_ = 0;
};

} // namespace vorn::expr
