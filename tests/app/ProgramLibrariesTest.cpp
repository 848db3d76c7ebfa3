#include <elf.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// The shared libraries an ELF64 program asks the loader for (its DT_NEEDED entries, read from the
/// .dynamic section and its string table); empty with `error` when the file is not one.
std::vector<std::string> NeededLibraries(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  Elf64_Ehdr header{};
  if (file.size() < sizeof header) {
    error = path + " is missing or too short";
    return {};
  }
  std::memcpy(&header, file.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
    error = path + " is not a 64-bit ELF file";
    return {};
  }
  const auto section = [&](std::size_t index) {
    Elf64_Shdr s{};
    const std::size_t at = header.e_shoff + index * header.e_shentsize;
    if (index < header.e_shnum && at + sizeof s <= file.size())
      std::memcpy(&s, file.data() + at, sizeof s);
    return s;
  };
  std::vector<std::string> needed;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr dynamic = section(i);
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr strings = section(dynamic.sh_link);
    for (std::size_t at = dynamic.sh_offset;
         at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry{};
      std::memcpy(&entry, file.data() + at, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size) continue;
      needed.emplace_back(file.data() + strings.sh_offset + entry.d_un.d_val);
    }
  }
  if (needed.empty()) error = path + " has no dynamic section naming libraries";
  return needed;
}

// Headless runs never open a window, so the program must not make the loader map libSDL2 and the
// fifty libraries behind it at every start: the window opens it when it is needed.
TEST(ProgramLibraries, TalvrixDoesNotLinkTheWindowLibrary) {
  std::string error;
  const std::vector<std::string> needed = NeededLibraries(TALVRIX_PROGRAM, error);
  ASSERT_FALSE(needed.empty()) << error;
  // The reader works: the program names the C library.
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end());
  for (const std::string& library : needed) {
    EXPECT_EQ(library.rfind("libSDL", 0), std::string::npos)
        << TALVRIX_PROGRAM << " links " << library;
  }
}

}  // namespace
