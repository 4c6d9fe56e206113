// data_file.h: reading the plot and fine-tune files: numbers as items separated by runs of
// blanks, tabs, commas and line ends; whole lines where a text is meant. Readers report a
// failure to their caller, which names the file and ends the program.
#pragma once

#include <cstdio>

namespace fd {

struct DataFile {
  std::FILE* f = nullptr;
  long line = 1;  // the line the next character comes from
  int last = 0;   // the last character read
};

// What went wrong, for the message that names the file.
struct FileError {
  char text[200];
};

bool open_data(DataFile& file, const char* path);
void close_data(DataFile& file);

enum class ItemStatus { ok, end_of_file, not_a_number };

// The next number. At not_a_number, `bad` holds the item (cut to 40 characters).
// `line` is the line where the item stood (or the last line, at the end of the file).
ItemStatus next_number(DataFile& file, float& v, long& line, char bad[41]);

// The rest of the current line (without its line end), after the separator that ended the
// last item: blanks and tabs are skipped, and when a comma follows, the text after it.
// False when the text is longer than cap.
bool rest_of_line(DataFile& file, char* out, int cap, int& len);

// The first line of the file, whole. False at the end of the file or when the line is
// longer than cap.
bool first_line(DataFile& file, char* out, int cap, int& len, bool& too_long);

}  // namespace fd
