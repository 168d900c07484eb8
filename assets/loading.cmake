# The loading screen's own pictures, kept apart from the sprite atlas so that the screen can be
# shown before the atlas is decoded: the title's background and logo rendered on their own, and
# the progress bar's track and fill at the size they are drawn (the fill is cut, not stretched).
set(ZIMBAL_LOADING_PICTURES
  "art/bg/bg01.svg|background|216|384"
  "art/ui/title_logo.svg|logo|600|200"
  "loading/bar_track.svg|bar_track|480|28"
  "loading/bar_fill.svg|bar_fill|480|28")
foreach(entry ${ZIMBAL_LOADING_PICTURES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 name)
  list(GET parts 2 width)
  list(GET parts 3 height)
  set(output "${ZIMBAL_ASSETS_DIR}/loading/${name}.png")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${ZIMBAL_ASSETS_DIR}/loading"
    COMMAND "${ZIMBAL_RSVG_CONVERT}" -w ${width} -h ${height} -o "${output}" "${CMAKE_CURRENT_LIST_DIR}/${source}"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/${source}"
    COMMENT "Rendering loading picture ${name}"
    VERBATIM)
  list(APPEND ZIMBAL_ASSET_OUTPUTS "${output}")
endforeach()
