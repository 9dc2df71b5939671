# sudoku_install_gzipped(<file> <destination> [COMPONENT <component>]): installs a file of the
# build tree gzipped as Debian wants it: best compression, no name or time stamp.
function(sudoku_install_gzipped file destination)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9 -n -k -f ${file}
    DEPENDS ${file}
    VERBATIM)
  string(MAKE_C_IDENTIFIER "${file}" target)
  add_custom_target(gzip-${target} ALL DEPENDS ${file}.gz)
  install(FILES ${file}.gz DESTINATION ${destination} ${ARGN})
endfunction()

# sudoku_add_manual(<page> [COMPONENT <component>]): a roff manual page of the current folder,
# given the project's version (@PROJECT_VERSION@) and installed in the section that its name
# ends in.
function(sudoku_add_manual page)
  string(REGEX MATCH "[1-9]$" section "${page}")
  configure_file(${page} ${page} @ONLY)
  sudoku_install_gzipped(${CMAKE_CURRENT_BINARY_DIR}/${page} ${CMAKE_INSTALL_MANDIR}/man${section}
    ${ARGN})
endfunction()
