# Layers the compiler enforces. kelvada_layer_includes(TARGET ROOT PREFIX FOLDER...) gives TARGET an
# include directory that holds only the folders it may use: ${CMAKE_BINARY_DIR}/layers/${TARGET}/${PREFIX}
# gets one symbolic link per FOLDER to ${ROOT}/${FOLDER}, so `#include "<folder>/..."` of any other
# folder under ROOT finds no file and the build stops there. PREFIX is "." when the folders are named
# at the top of an include ("db/access.h"), or the leading path of the include otherwise ("ui" for
# "ui/common/..."). The links are made again at every configure, so a folder dropped from the list
# disappears. A target that uses this must get no other include directory reaching ROOT, not even
# through a library it links: its own and its libraries' PUBLIC/INTERFACE include directories stay
# empty of ROOT and its parents.
function(kelvada_layer_includes TARGET ROOT PREFIX)
  set(layer_root ${CMAKE_BINARY_DIR}/layers/${TARGET})
  set(layer_dir ${layer_root}/${PREFIX})
  file(REMOVE_RECURSE ${layer_root})
  file(MAKE_DIRECTORY ${layer_dir})
  foreach(folder ${ARGN})
    if(NOT IS_DIRECTORY ${ROOT}/${folder})
      message(FATAL_ERROR "kelvada_layer_includes(${TARGET}): ${ROOT}/${folder} is no folder")
    endif()
    file(CREATE_LINK ${ROOT}/${folder} ${layer_dir}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${TARGET} PRIVATE ${layer_root})
endfunction()
