# The UI effect scripts, packed as the resource "Data/EffectToolData" from their committed source.
# The game reads them with its own reader at start; tests/uieff checks the packed file reads and
# that every object it names is in the scene.
set(effects_source "${CMAKE_CURRENT_SOURCE_DIR}/effects/EffectToolData.xml")
set(effects_output "${ZIMBAL_ASSETS_DIR}/Data/EffectToolData.xml")
add_custom_command(
  OUTPUT "${effects_output}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${effects_source}" "${effects_output}"
  DEPENDS "${effects_source}"
  COMMENT "Packing effect scripts Data/EffectToolData"
  VERBATIM)
list(APPEND ZIMBAL_ASSET_OUTPUTS "${effects_output}")
