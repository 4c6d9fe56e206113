// items.h: a fixed-capacity list of record items, for records whose number of items depends on
// the data (species lines, point lists). Lives on the stack; nothing is allocated.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "records.h"

namespace stab {

template <std::size_t N>
struct ItemList {
  std::array<rec::Item, N> v = filled(std::make_index_sequence<N>{});
  std::size_t n = 0;

  // Items beyond the capacity are dropped; callers size the list for their largest record.
  void add(const rec::Item& it) {
    if (n < N) v[n++] = it;
  }
  std::span<const rec::Item> span() const { return {v.data(), n}; }

 private:
  template <std::size_t... I>
  static constexpr std::array<rec::Item, N> filled(std::index_sequence<I...>) {
    return {{(static_cast<void>(I), rec::Item(0.0))...}};
  }
};

}  // namespace stab
