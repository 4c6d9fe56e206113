// replay_main.cpp: runs a fuzz target once on every file named (directories: every file in
// them), so that the inputs the fuzzer kept are replayed by the normal test run. Messages go
// to standard error: the in-process targets send standard output to /dev/null.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

static int replay(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "cannot read %s\n", p.c_str());
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return 0;
}

int main(int argc, char** argv) {
  int failures = 0, count = 0;
  for (int k = 1; k < argc; ++k) {
    fs::path p(argv[k]);
    if (fs::is_directory(p)) {
      std::vector<fs::path> files;
      for (const auto& e : fs::directory_iterator(p))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) failures += replay(file), ++count;
    } else {
      failures += replay(p), ++count;
    }
  }
  std::fprintf(stderr, "replayed %d inputs\n", count);
  return failures ? 1 : 0;
}
