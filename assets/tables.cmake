# The two item tables, packed from their committed text sources by tools/tables:
# "data/ball" (ball skins, rows 0..23) and "data/bg" (backgrounds, rows 0..29).
foreach(table_spec "ball;24" "bg;30")
  list(GET table_spec 0 table_name)
  list(GET table_spec 1 table_rows)
  set(table_source "${CMAKE_CURRENT_SOURCE_DIR}/tables/${table_name}.tsv")
  set(table_output "${ZIMBAL_ASSETS_DIR}/data/${table_name}.bytes")
  add_custom_command(
    OUTPUT "${table_output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${ZIMBAL_ASSETS_DIR}/data"
    COMMAND zimbal_tables "${table_source}" "${table_output}" --rows ${table_rows}
    DEPENDS zimbal_tables "${table_source}"
    COMMENT "Packing item table data/${table_name}"
    VERBATIM)
  list(APPEND ZIMBAL_ASSET_OUTPUTS "${table_output}")
endforeach()
