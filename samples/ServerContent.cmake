# cmake -DFROM=<packaged Contentorix> -DTO=<server folder> -DOVERLAY=<changed files> -P ServerContent.cmake:
# the server's content is the packaged content (without its catalog and settings) with the
# changed files on top. The folder is made anew each time.
file(REMOVE_RECURSE ${TO})
file(GLOB_RECURSE files RELATIVE ${FROM} ${FROM}/*)
foreach(f ${files})
  if(f STREQUAL "catalog.json" OR f STREQUAL "settings.json")
    continue()
  endif()
  get_filename_component(d ${TO}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${d})
  file(COPY_FILE ${FROM}/${f} ${TO}/${f})
endforeach()
file(GLOB_RECURSE overlay RELATIVE ${OVERLAY} ${OVERLAY}/*)
foreach(f ${overlay})
  get_filename_component(d ${TO}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${d})
  file(COPY_FILE ${OVERLAY}/${f} ${TO}/${f})
endforeach()
