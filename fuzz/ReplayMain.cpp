// Runs a fuzz target outside libFuzzer: every file named on the command line, and every
// file in every folder named, goes through LLVMFuzzerTestOneInput once. The normal and
// sanitizer builds run the saved crash inputs and the seeds this way, so that a fault a
// fuzzer once found stays found.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file()) {
          Replay(entry.path());
          ++files;
        }
      }
    } else if (std::filesystem::exists(path)) {
      Replay(path);
      ++files;
    }
  }
  std::printf("%d input(s) replayed\n", files);
  return 0;
}
