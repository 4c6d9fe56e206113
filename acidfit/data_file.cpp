// data_file.cpp: FOR004.DAT, a title line and one volume-pH pair per line, no count and no
// end mark: every line after the title is a point, a blank one included.
#include "data_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "support.h"

namespace acid {

namespace {

constexpr const char* data_path = "FOR004.DAT";
constexpr rec::Layout title_form = rec::layout("(20A4)");
constexpr rec::Layout point_form = rec::layout("(2F8.4)");


}  // namespace

void read_titration_data(State& st) {
  rec::In file;
  if (!rec::open_read(file, data_path))
    sup::fatal("%s: cannot open the titration data file: %s", data_path, std::strerror(errno));
  // The title as 20 four-character pieces, for reading and writing with (20A4).
  rec::TargetList<20> targets;
  rec::ItemList<20> items;
  for (int k = 0; k < 20; ++k) {
    targets.add(rec::Target(st.title + 4 * k, 4));
    items.add(std::string_view(st.title + 4 * k, 4));
  }
  if (rec::read_list(file, title_form, targets.span()) == rec::ReadStatus::ok) {
    rec::write_list(st.terminal, title_form, items.span());
    for (int k = 1;; ++k) {
      double v = 0, p = 0;
      rec::ReadStatus s = rec::read_list(file, point_form, {v, p});
      if (s == rec::ReadStatus::end_of_input) break;
      if (s == rec::ReadStatus::unreadable)
        sup::fatal("%s line %ld: cannot read a volume (columns 1-8) and a pH (columns 9-16)",
                   data_path, file.line_no);
      if (k > max_points)
        sup::fatal("%s line %ld: more than %d titration points", data_path, file.line_no,
                   max_points);
      st.volume[k] = v;
      st.ph[k] = p;
      rec::write_list(st.terminal, point_form, {v, p});
      st.point_count = k;
      st.ph[k] = st.ph[k] + st.ph_correction;
    }
  }
  rec::close(file);
  if (st.point_count == 0) sup::fatal("%s: the file holds no titration points", data_path);
  if (st.first_point == 0) {
    st.first_point = 1;
    st.last_point = st.point_count;
    st.point_step = 1;
  } else if (st.last_point > st.point_count) {
    // A range set for a longer file: keep what still exists.
    st.last_point = st.point_count;
    if (st.first_point > st.last_point) st.first_point = 1;
  }
}

}  // namespace acid
