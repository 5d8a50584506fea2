# tav_hotfix_image(<target> SOURCE_DIR <lua-folder> OUTPUT <image> [KEY <private.pem>])
# Builds the game-rules image <image> (and <image>.sig) from the Lua sources of <lua-folder>
# with tav-hotfix-image: compiled in the folder's load order ("load-order.txt", else by path),
# signed with KEY (default: the build's development key) and scrambled. Rebuilt when a source
# changes; <target> builds it with ALL.
function(tav_hotfix_image target)
  cmake_parse_arguments(A "" "SOURCE_DIR;OUTPUT;KEY" "" ${ARGN})
  if(NOT A_SOURCE_DIR OR NOT A_OUTPUT)
    message(FATAL_ERROR "tav_hotfix_image: SOURCE_DIR and OUTPUT are required")
  endif()
  get_filename_component(dir ${A_SOURCE_DIR} ABSOLUTE)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.lua ${dir}/load-order.txt)
  set(key_args)
  set(key_dep)
  if(A_KEY)
    set(key_args --key ${A_KEY})
    set(key_dep ${A_KEY})
  elseif(TAV_HOTFIX_SIGNING_KEY)
    set(key_dep ${TAV_HOTFIX_SIGNING_KEY})
  endif()
  add_custom_command(
    OUTPUT ${A_OUTPUT} ${A_OUTPUT}.sig
    COMMAND $<TARGET_FILE:tav-hotfix-image> ${dir} ${A_OUTPUT} ${key_args}
    DEPENDS ${sources} tav-hotfix-image ${key_dep}
    COMMENT "Game-rules image ${A_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${A_OUTPUT} ${A_OUTPUT}.sig)
endfunction()
