# Writes VersionInfo.h with the project's version and the commit of the source tree; run at every
# build (cmake -P) so a new commit shows without a new configure. configure_file leaves the file
# untouched when nothing changed, so nothing rebuilds then.
#   -DSOURCE_DIR=... -DTEMPLATE=... -DOUTPUT=... -DLB_VERSION=...
set(LB_COMMIT "unknown")
find_program(GIT git)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
    set(LB_COMMIT "${commit}")
  endif()
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
