# cmake -DFROM=<content> -DTO=<content-native> -P CopyContent.cmake: copies the sample content
# except its game-rules module, its plug-in configuration and the native one's source.
file(GLOB_RECURSE files RELATIVE ${FROM} ${FROM}/*)
foreach(f ${files})
  if(f MATCHES "^Hotfix\\.dll\\.bytes" OR f STREQUAL "Plugin.xml" OR f STREQUAL "Plugin.native.xml")
    continue()
  endif()
  get_filename_component(d ${TO}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${d})
  file(COPY_FILE ${FROM}/${f} ${TO}/${f} ONLY_IF_DIFFERENT)
endforeach()
