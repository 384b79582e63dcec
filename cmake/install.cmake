# Install rules: the game and its tools in games/, the read-only data in share/games/fragfield,
# the desktop entry, icons, metainfo and manual pages where the desktop looks for them.
# `./setup.sh package` turns an install under /usr into the Debian package (cmake/package.cmake).
include(GNUInstallDirs)

set(FRAGFIELD_GAMES_DIR games)
set(FRAGFIELD_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/fragfield)
set(FRAGFIELD_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/fragfield)
set(FRAGFIELD_VERSION ${PROJECT_VERSION})
set(FRAGFIELD_RELEASE_DATE 2026-12-19)
set(FRAGFIELD_TOOLS fragfield-map fragfield-replay fragfield-sound fragfield-meet)

# The installed game finds its data from its own folder, so any prefix works.
file(RELATIVE_PATH FRAGFIELD_DATA_FROM_PROGRAM /prefix/${FRAGFIELD_GAMES_DIR} /prefix/${FRAGFIELD_DATA_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/folders.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS FRAGFIELD_DATA_FROM_PROGRAM="${FRAGFIELD_DATA_FROM_PROGRAM}")

# Generated at build time: the icons from the built-in artwork, the manual pages and the
# changelog compressed without names or dates, so two builds give the same bytes.
set(GEN_DIR ${CMAKE_BINARY_DIR}/install-files)
set(ICON_DIR ${GEN_DIR}/icons)
add_custom_command(
  OUTPUT ${ICON_DIR}/256x256/apps/fragfield.png
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ICON_DIR}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:fragfield> --icons ${ICON_DIR}
  DEPENDS fragfield
  COMMENT "Drawing the icons")
set(GENERATED ${ICON_DIR}/256x256/apps/fragfield.png)
foreach(page fragfield ${FRAGFIELD_TOOLS})
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.6 ${GEN_DIR}/man/${page}.6 @ONLY)
  list(APPEND MAN_SOURCES ${GEN_DIR}/man/${page}.6)
endforeach()
# The meeting server's unit runs the installed program with the shipped configuration.
set(FRAGFIELD_MEET_PROGRAM ${CMAKE_INSTALL_PREFIX}/${FRAGFIELD_GAMES_DIR}/fragfield-meet)
set(FRAGFIELD_MEET_CONFIG ${CMAKE_INSTALL_PREFIX}/${FRAGFIELD_DATA_DIR}/meet.conf)
configure_file(${CMAKE_SOURCE_DIR}/data/meet/fragfield-meet.service.in ${GEN_DIR}/fragfield-meet.service @ONLY)
# A dedicated host as a service: the game headless, seating nobody of its own.
set(FRAGFIELD_HOST_PROGRAM ${CMAKE_INSTALL_PREFIX}/${FRAGFIELD_GAMES_DIR}/fragfield)
configure_file(${CMAKE_SOURCE_DIR}/data/meet/fragfield-host.service.in ${GEN_DIR}/fragfield-host.service @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog ${GEN_DIR}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/fragfield.metainfo.xml ${GEN_DIR}/org.fragfield.Fragfield.metainfo.xml @ONLY)
foreach(file ${MAN_SOURCES} ${GEN_DIR}/changelog)
  add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nkf ${file} DEPENDS ${file} VERBATIM)
  list(APPEND GENERATED ${file}.gz)
endforeach()
add_custom_target(fragfield-install-files ALL DEPENDS ${GENERATED})

install(TARGETS fragfield ${FRAGFIELD_TOOLS} RUNTIME DESTINATION ${FRAGFIELD_GAMES_DIR})
install(DIRECTORY ${RUN_DIR}/maps/ DESTINATION ${FRAGFIELD_DATA_DIR}/maps FILES_MATCHING PATTERN "*.kvm")
install(FILES ${RUN_DIR}/sound/kvols.snd DESTINATION ${FRAGFIELD_DATA_DIR}/sound)
install(DIRECTORY ${RUN_DIR}/kept/ DESTINATION ${FRAGFIELD_DATA_DIR}/kept FILES_MATCHING PATTERN "*.kept")
install(FILES ${RUN_DIR}/replays/demo.kvr DESTINATION ${FRAGFIELD_DATA_DIR}/replays)
install(FILES ${CMAKE_SOURCE_DIR}/data/kvsetup.ini ${CMAKE_SOURCE_DIR}/data/meet/meet.conf
              ${CMAKE_SOURCE_DIR}/data/meet/turnserver-fragfield.conf DESTINATION ${FRAGFIELD_DATA_DIR})
install(FILES ${GEN_DIR}/fragfield-meet.service ${GEN_DIR}/fragfield-host.service DESTINATION lib/systemd/system)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/fragfield.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GEN_DIR}/org.fragfield.Fragfield.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(page ${MAN_SOURCES})
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${GEN_DIR}/changelog.gz DESTINATION ${FRAGFIELD_DOC_DIR})
