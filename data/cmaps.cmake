# The folder of predefined CMaps beside the executables: Debian's poppler-data keeps Adobe's
# CMap files in one folder per character collection (plus the Identity CMaps at the top); the
# engine looks CMaps up by name in one flat folder, so every file is copied into bin/cmaps.
# The copy runs at build time and again whenever a copied file is missing; nothing is fetched.
set(ORVEX_CMAP_SOURCE_DIR /usr/share/poppler/cMap CACHE PATH
    "Folder of Adobe CMap files (Debian package poppler-data)")
set(ORVEX_CMAP_DIR ${CMAKE_BINARY_DIR}/bin/cmaps)

file(GLOB_RECURSE ORVEX_CMAP_SOURCES LIST_DIRECTORIES false CONFIGURE_DEPENDS
     ${ORVEX_CMAP_SOURCE_DIR}/*)

if(ORVEX_CMAP_SOURCES)
  set(ORVEX_CMAP_OUTPUTS)
  foreach(source IN LISTS ORVEX_CMAP_SOURCES)
    get_filename_component(name ${source} NAME)
    list(APPEND ORVEX_CMAP_OUTPUTS ${ORVEX_CMAP_DIR}/${name})
  endforeach()
  # CMap names are unique across the collections; should two files share one, the later wins.
  list(REMOVE_DUPLICATES ORVEX_CMAP_OUTPUTS)
  add_custom_command(
    OUTPUT ${ORVEX_CMAP_OUTPUTS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEX_CMAP_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${ORVEX_CMAP_SOURCES} ${ORVEX_CMAP_DIR}
    DEPENDS ${ORVEX_CMAP_SOURCES}
    COMMENT "Copying the predefined CMaps into ${ORVEX_CMAP_DIR}"
    VERBATIM)
  add_custom_target(orvex_cmaps ALL DEPENDS ${ORVEX_CMAP_OUTPUTS})
  # Every program of the build reads CMaps from the folder; building the core brings it along.
  add_dependencies(orvex_engine orvex_cmaps)
else()
  message(WARNING "No CMap files in ${ORVEX_CMAP_SOURCE_DIR} (install poppler-data); "
                  "predefined CMaps will be missing and their tests skipped")
endif()
