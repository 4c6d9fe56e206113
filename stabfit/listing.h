// listing.h: the items that several dialogues and reports write the same way: the alert code,
// a component's name, and one species (number, log beta, coefficient and name per component).
#pragma once

#include <string_view>

#include "records.h"
#include "state.h"

namespace stab {

inline rec::Item bell_of(const State& st) { return rec::alert16(st.bell); }

// The first `len` characters of component k's name (blank-padded in the state).
inline std::string_view name_of(const State& st, int k, int len = name_len) {
  return {st.component_name[k], static_cast<std::size_t>(len)};
}

using SpeciesItems = rec::ItemList<2 + 2 * max_components>;

// Species i as the species lists show it; `name_chars` of each component's name.
inline SpeciesItems species_items(const State& st, int i, int name_chars = name_len) {
  SpeciesItems items;
  items.add(i);
  items.add(st.log_beta[i]);
  for (int k = 1; k <= st.component_count; ++k) {
    items.add(st.stoich[i][k]);
    items.add(name_of(st, k, name_chars));
  }
  return items;
}

}  // namespace stab
