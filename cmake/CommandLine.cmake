# The manual pages and the shells' completion for the command line, made in
# the build tree where an install puts them (share/man/man1, and where each
# shell looks for completion), and installed from there.
#
# The completion comes from diravizi-cli itself (its commands, their --help,
# the table of formats), so it never lists what the program does not have.

option(DIRAVIZI_MANUAL "Build the manual pages (needs scdoc)" ON)

set(DIRAVIZI_SHARE "${CMAKE_BINARY_DIR}/share")
set(DIRAVIZI_COMPLETIONS
  "bash|bash-completion/completions/diravizi-cli"
  "zsh|zsh/site-functions/_diravizi-cli"
  "fish|fish/vendor_completions.d/diravizi-cli.fish")
set(DIRAVIZI_COMMAND_LINE_FILES)

foreach(entry ${DIRAVIZI_COMPLETIONS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 shell)
  list(GET parts 1 path)
  get_filename_component(folder "${path}" DIRECTORY)
  # A sanitizer build's leak report at exit is no failure of this step.
  add_custom_command(OUTPUT "${DIRAVIZI_SHARE}/${path}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${DIRAVIZI_SHARE}/${folder}"
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
      ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:diravizi-cli>" "-DARGUMENTS=--completion|${shell}"
      "-DOUTPUT=${DIRAVIZI_SHARE}/${path}" -P "${PROJECT_SOURCE_DIR}/cmake/WriteOutput.cmake"
    DEPENDS diravizi-cli "${PROJECT_SOURCE_DIR}/cmake/WriteOutput.cmake"
    COMMENT "Writing the ${shell} completion"
    VERBATIM)
  list(APPEND DIRAVIZI_COMMAND_LINE_FILES "${DIRAVIZI_SHARE}/${path}")
  install(FILES "${DIRAVIZI_SHARE}/${path}" DESTINATION "share/${folder}")
endforeach()

if(DIRAVIZI_MANUAL)
  find_program(DIRAVIZI_SCDOC scdoc)
  if(NOT DIRAVIZI_SCDOC)
    message(FATAL_ERROR "scdoc is needed for the manual pages: apt-get install scdoc "
      "(or configure with -DDIRAVIZI_MANUAL=OFF)")
  endif()
  set(DIRAVIZI_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
  foreach(page diravizi.1 diravizi-cli.1)
    configure_file("${PROJECT_SOURCE_DIR}/docs/man/${page}.scd" "${CMAKE_BINARY_DIR}/man/${page}.scd" @ONLY)
    add_custom_command(OUTPUT "${DIRAVIZI_SHARE}/man/man1/${page}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${DIRAVIZI_SHARE}/man/man1"
      COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${DIRAVIZI_SCDOC}" "-DINPUT=${CMAKE_BINARY_DIR}/man/${page}.scd"
        "-DOUTPUT=${DIRAVIZI_SHARE}/man/man1/${page}" -P "${PROJECT_SOURCE_DIR}/cmake/WriteOutput.cmake"
      DEPENDS "${CMAKE_BINARY_DIR}/man/${page}.scd" "${PROJECT_SOURCE_DIR}/cmake/WriteOutput.cmake"
      COMMENT "Writing the manual page ${page}"
      VERBATIM)
    list(APPEND DIRAVIZI_COMMAND_LINE_FILES "${DIRAVIZI_SHARE}/man/man1/${page}")
    install(FILES "${DIRAVIZI_SHARE}/man/man1/${page}" DESTINATION share/man/man1)
  endforeach()
endif()

add_custom_target(diravizi_command_line_files ALL DEPENDS ${DIRAVIZI_COMMAND_LINE_FILES})
