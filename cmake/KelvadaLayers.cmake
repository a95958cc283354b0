# kelvada_layer_includes(TARGET ROOT PREFIX FOLDER...)
# Gives TARGET an include root that holds only the folders it may include: the folder
# ${CMAKE_BINARY_DIR}/layers/${TARGET}/${PREFIX} gets one symbolic link per FOLDER to ${ROOT}/${FOLDER},
# and ${CMAKE_BINARY_DIR}/layers/${TARGET} becomes a PRIVATE include directory of TARGET. An include of
# any other folder then fails to build. PREFIX is "." for links directly below the root.
function(kelvada_layer_includes target root prefix)
  set(layer_root ${CMAKE_BINARY_DIR}/layers/${target})
  set(link_dir ${layer_root}/${prefix})
  file(MAKE_DIRECTORY ${link_dir})
  foreach(folder ${ARGN})
    file(CREATE_LINK ${root}/${folder} ${link_dir}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${layer_root})
endfunction()
