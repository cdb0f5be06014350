# Script mode: writes OUTPUT with one byte array per distinct file in ENTRIES
# ("NAME=FILE|NAME=FILE|...") and a lookup table by name.
string(REPLACE "|" ";" entries "${ENTRIES}")
set(arrays "")
set(table "")
set(files "")
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} name)
  math(EXPR start "${eq} + 1")
  string(SUBSTRING "${entry}" ${start} -1 file)
  list(FIND files "${file}" index)
  if(index EQUAL -1)
    list(LENGTH files index)
    list(APPEND files "${file}")
    file(READ "${file}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
    string(APPEND arrays "const uint8_t Data${index}[] = {\n${bytes}};\n")
  endif()
  string(APPEND table "    {\"${name}\", Data${index}, sizeof Data${index}},\n")
endforeach()
if(table STREQUAL "")
  set(table "    {nullptr, nullptr, 0},\n")
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated from the files in data/; do not edit.
#include \"builder/ChunkSource.h\"

#include <cstdint>
#include <cstring>

namespace {
${arrays}
struct TEntry { const char* Name; const uint8_t* Data; size_t Size; };
const TEntry Entries[] = {
${table}};
} // namespace

std::span<const uint8_t> BuiltInChunk(const std::string& Name) {
    for (const TEntry& Entry : Entries)
        if (Entry.Name && Name == Entry.Name)
            return {Entry.Data, Entry.Size};
    return {};
}

std::vector<std::string> BuiltInChunkNames() {
    std::vector<std::string> Names;
    for (const TEntry& Entry : Entries)
        if (Entry.Name)
            Names.push_back(Entry.Name);
    return Names;
}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
