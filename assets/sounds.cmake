# Sound effects: every assets/sounds/<folder>/<name>.sound becomes <assets>/<folder>/<name>.wav
# ("SE/bt.sound" -> "SE/bt.wav", the button click the game loads by name "bt").
file(GLOB_RECURSE zimbal_sound_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/sounds/*.sound")
list(SORT zimbal_sound_sources)
foreach(source ${zimbal_sound_sources})
  file(RELATIVE_PATH relative "${CMAKE_CURRENT_SOURCE_DIR}/sounds" "${source}")
  string(REGEX REPLACE "\\.sound$" ".wav" relative "${relative}")
  set(output "${ZIMBAL_ASSETS_DIR}/${relative}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND zimbal_sounds "${source}" "${output}"
    DEPENDS zimbal_sounds "${source}"
    COMMENT "Rendering sound ${relative}"
    VERBATIM)
  list(APPEND ZIMBAL_ASSET_OUTPUTS "${output}")
endforeach()
