# Fonts packed with the game: DejaVu Sans for Latin text (bold for titles, numbers and buttons,
# regular for small print) and Nanum Gothic Bold for the texts written in Hangul.
set(ZIMBAL_FONT_FILES
  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf|main.ttf"
  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf|main_regular.ttf"
  "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf|hangul.ttf")
foreach(pair ${ZIMBAL_FONT_FILES})
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 font_source)
  list(GET parts 1 font_name)
  if(NOT EXISTS "${font_source}")
    message(FATAL_ERROR "Font ${font_source} is missing: install fonts-dejavu-core and fonts-nanum (scripts/install-deps.sh)")
  endif()
  add_custom_command(
    OUTPUT "${ZIMBAL_ASSETS_DIR}/fonts/${font_name}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${ZIMBAL_ASSETS_DIR}/fonts"
    COMMAND "${CMAKE_COMMAND}" -E copy "${font_source}" "${ZIMBAL_ASSETS_DIR}/fonts/${font_name}"
    DEPENDS "${font_source}"
    COMMENT "Packing font ${font_name}"
    VERBATIM)
  list(APPEND ZIMBAL_ASSET_OUTPUTS "${ZIMBAL_ASSETS_DIR}/fonts/${font_name}")
endforeach()
