# Puts the starting settings beside the game unless the player already has a file there:
# a rebuild must never undo what the player saved.
if(NOT EXISTS "${DEST}")
  configure_file("${SRC}" "${DEST}" COPYONLY)
endif()
