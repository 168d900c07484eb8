# The UI sprite atlas: every picture the game draws, rendered from the SVG sources in art/
# and packed into ui/atlas.png with its index ui/atlas.json (see art/SPRITES.md). The single
# rendered pictures are kept outside the packed assets folder, so only the atlas ships.
find_program(ZIMBAL_RSVG_CONVERT rsvg-convert)
if(NOT ZIMBAL_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: the sprite atlas is rendered with it (Debian package librsvg2-bin, see scripts/install-deps.sh)")
endif()

set(ZIMBAL_ART_DIR "${CMAKE_CURRENT_LIST_DIR}/art")
file(GLOB_RECURSE ZIMBAL_ART_SOURCES CONFIGURE_DEPENDS "${ZIMBAL_ART_DIR}/*.svg")
set(ZIMBAL_ATLAS_PNG "${ZIMBAL_ASSETS_DIR}/ui/atlas.png")
set(ZIMBAL_ATLAS_JSON "${ZIMBAL_ASSETS_DIR}/ui/atlas.json")

add_custom_command(
  OUTPUT "${ZIMBAL_ATLAS_PNG}" "${ZIMBAL_ATLAS_JSON}"
  COMMAND atlas
    --manifest "${ZIMBAL_ART_DIR}/atlas.txt"
    --png "${ZIMBAL_ATLAS_PNG}"
    --json "${ZIMBAL_ATLAS_JSON}"
    --work-dir "${CMAKE_BINARY_DIR}/art_render"
    --rsvg "${ZIMBAL_RSVG_CONVERT}"
    --max-size 2048
  DEPENDS atlas "${ZIMBAL_ART_DIR}/atlas.txt" ${ZIMBAL_ART_SOURCES}
  COMMENT "Rendering and packing the sprite atlas"
  VERBATIM)
add_custom_target(zimbal_atlas DEPENDS "${ZIMBAL_ATLAS_PNG}" "${ZIMBAL_ATLAS_JSON}")
list(APPEND ZIMBAL_ASSET_OUTPUTS "${ZIMBAL_ATLAS_PNG}" "${ZIMBAL_ATLAS_JSON}")
