# Sound effects and menu music, made at build time by our own tool (nothing binary is kept in
# the repository).
add_executable(make_sounds ${CMAKE_CURRENT_LIST_DIR}/tools/make_sounds/make_sounds.cpp)
target_link_libraries(make_sounds PRIVATE PkgConfig::DEPS)

set(TAMBREL_SOUNDS_OUT ${CMAKE_BINARY_DIR}/resources/Sounds)
add_custom_command(
  OUTPUT ${TAMBREL_SOUNDS_OUT}/bank.txt
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_sounds> --out ${TAMBREL_SOUNDS_OUT}
  DEPENDS make_sounds
  COMMENT "Making sound effects and menu music"
  VERBATIM)
add_custom_target(sounds ALL DEPENDS ${TAMBREL_SOUNDS_OUT}/bank.txt)
add_dependencies(tambrel sounds)
string(APPEND TAMBREL_BUILD_PATHS "#define TAMBREL_SOUNDS_DIR \"${TAMBREL_SOUNDS_OUT}\"\n")
