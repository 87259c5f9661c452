# Built-in songs: every songs/*.json is encrypted with the save store's default setting into
# <build>/resources/Songs/<id>.bytes by tambrel_pack. <build>/resources is the game's first
# resource root, searched before the repo's resources/.
set(TAMBREL_BUILD_RESOURCES ${CMAKE_BINARY_DIR}/resources)
string(APPEND TAMBREL_BUILD_PATHS "#define TAMBREL_BUILD_RESOURCES_DIR \"${TAMBREL_BUILD_RESOURCES}\"\n#define TAMBREL_PACK_TOOL \"$<TARGET_FILE:tambrel_pack>\"\n")

add_executable(tambrel_pack ${CMAKE_CURRENT_LIST_DIR}/tools/pack.cpp)
target_link_libraries(tambrel_pack PRIVATE tambrel_platform)

file(GLOB TAMBREL_SONG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/songs/*.json)
set(packed_songs)
foreach(src ${TAMBREL_SONG_SOURCES})
  get_filename_component(name ${src} NAME_WLE)
  set(out ${TAMBREL_BUILD_RESOURCES}/Songs/${name}.bytes)
  add_custom_command(OUTPUT ${out}
    COMMAND tambrel_pack ${src} ${TAMBREL_BUILD_RESOURCES}/Songs
    DEPENDS tambrel_pack ${src}
    COMMENT "Packing song ${name}"
    VERBATIM)
  list(APPEND packed_songs ${out})
endforeach()
add_custom_target(tambrel_songs ALL DEPENDS ${packed_songs})
add_dependencies(tambrel tambrel_songs)

# The test binary is made after this folder is read; wire it up once it exists.
function(tambrel_content_wire_tests)
  if(TARGET tambrel_tests)
    add_dependencies(tambrel_tests tambrel_songs)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tambrel_content_wire_tests)
