# korvenix_automoc(TARGET): AUTOMOC for TARGET, through a moc that reads no include folders (see
# moc_without_include_folders.sh.in). Call it where Qt6 Core has been found.
function(korvenix_automoc target)
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  set(wrapper ${PROJECT_BINARY_DIR}/moc_without_include_folders.sh)
  set(KORVENIX_QT_MOC ${moc})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc_without_include_folders.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  # The moc reads only the target's own headers, so it need not wait for the libraries the target
  # links: its files then compile beside them instead of after them.
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOMOC_EXECUTABLE ${wrapper}
                                             AUTOGEN_ORIGIN_DEPENDS OFF)
endfunction()
