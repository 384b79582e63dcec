# The game code as one static library per folder of src/, each linking only the folders below
# it (docs/ARCHITECTURE.md, "Layers"). Two checks make a dependency upwards fail the build:
# every layer is also linked whole into a small program of its own against the layers below
# it only, so a call upwards is an undefined reference; and every build reads the layers'
# includes, so an include upwards is an error even where it calls nothing.
set(FRAGFIELD_LAYERS platform core assets world effects actors arena rules bots replay mapedit shell editor)

set(below "")
foreach(layer ${FRAGFIELD_LAYERS})
  file(GLOB layer_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
  add_library(frag_${layer} STATIC ${layer_sources})
  target_include_directories(frag_${layer} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(below)
    list(GET below -1 next)
    target_link_libraries(frag_${layer} PUBLIC frag_${next})
  endif()

  # The layer whole, against the layers below it only.
  add_executable(layer_check_${layer} ${CMAKE_SOURCE_DIR}/cmake/layer_check.cpp)
  target_link_libraries(layer_check_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,frag_${layer}>")
  if(below)
    target_link_libraries(layer_check_${layer} PRIVATE frag_${next})
  endif()
  set_target_properties(layer_check_${layer} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_checks)
  list(APPEND below ${layer})
endforeach()

find_package(Threads REQUIRED)
target_link_libraries(frag_platform PUBLIC PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::ENET
                      PkgConfig::SODIUM PkgConfig::MINIUPNPC ${NATPMP_LIBRARY} Threads::Threads ${CMAKE_DL_LIBS}
                      PkgConfig::ZLIB)  # a relay's fingerprints are CRC-32s
# SDL_image is opened when a picture file is first read or written (platform/image_library.cpp):
# its header only, so that a run that needs none loads none of the picture formats' libraries.
target_include_directories(frag_platform PUBLIC ${SDL2_IMAGE_INCLUDE_DIRS})
# The state message travels compressed.
target_link_libraries(frag_shell PUBLIC PkgConfig::ZLIB)
target_compile_definitions(frag_shell PUBLIC FRAGFIELD_VERSION="${PROJECT_VERSION}")

# Everything the tests, tools and benchmarks use: the top layer and all below it.
add_library(fragcore INTERFACE)
target_link_libraries(fragcore INTERFACE frag_editor)

add_custom_target(layer-includes ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src "-DLAYERS=${FRAGFIELD_LAYERS}"
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
  COMMENT "Checking that no layer includes a higher one"
  VERBATIM)
