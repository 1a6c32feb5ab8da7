# The native library's third-party sources, pinned: each one's release archive by its address and
# its SHA-256, which the fetch checks before it unpacks anything. The versions are the ones the
# desktop build is tested with; the unpacked sources are checked against them too (their own
# version macros). tests/android/project checks that the pins are present and agree.
set(LB_SQLITE_VERSION_NUMBER 3040001)  # 3.40.1 (SQLITE_VERSION_NUMBER)
set(LB_SQLITE_ARCHIVE_URL https://www.sqlite.org/2022/sqlite-amalgamation-3400100.zip)
set(LB_SQLITE_ARCHIVE_SHA256 49112cc7328392aa4e3e5dae0b2f6736d0153430143d21f69327788ff4efe734)
set(LB_PUGIXML_VERSION 1130)  # 1.13 (PUGIXML_VERSION)
set(LB_PUGIXML_ARCHIVE_URL https://github.com/zeux/pugixml/archive/refs/tags/v1.13.tar.gz)
set(LB_PUGIXML_ARCHIVE_SHA256 5c5ad5d7caeb791420408042a7d88c2c6180781bf218feca259fd9d840a888e1)

include(FetchContent)
if(POLICY CMP0135)
  cmake_policy(SET CMP0135 NEW)  # unpacked files get the time they were unpacked
endif()

# lb_fetch(NAME ARCHIVE SHA256 OUT): downloads (or copies) the archive, checks its SHA-256 before
# it unpacks it, and sets OUT to the unpacked folder. NAME is lower case.
function(lb_fetch name archive sha256 out)
  FetchContent_Declare(${name} URL ${archive} URL_HASH SHA256=${sha256})
  FetchContent_GetProperties(${name})
  if(NOT ${name}_POPULATED)
    FetchContent_Populate(${name})
  endif()
  set(${out} ${${name}_SOURCE_DIR} PARENT_SCOPE)
endfunction()
