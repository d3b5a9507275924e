# The layers of src/, one folder each, lowest first. A folder may use (include, link) only
# folders of a lower rank; folders of the same rank never use each other. A new folder under
# src/ needs its line here: the configure step and the layering test refuse unknown folders.
set(VELQO_LAYER_RANK_platform 0)
set(VELQO_LAYER_RANK_core 1)
set(VELQO_LAYER_RANK_uikit 2)
set(VELQO_LAYER_RANK_speech 3)
set(VELQO_LAYER_RANK_history 3)
set(VELQO_LAYER_RANK_session 4)
set(VELQO_FEATURE_FOLDERS
  live meeting screen picture document ai signin settings account onboarding home)
foreach(f ${VELQO_FEATURE_FOLDERS})
  set(VELQO_LAYER_RANK_${f} 5)
endforeach()
set(VELQO_LAYER_RANK_app 6)

# Sets out_var to TRUE when folder `from` may use folder `to`, FALSE otherwise; fails when
# either folder is not in the table.
function(velqo_layer_may_use from to out_var)
  foreach(f ${from} ${to})
    if(NOT DEFINED VELQO_LAYER_RANK_${f})
      message(FATAL_ERROR "src/${f} is not a known layer: add it to cmake/VelqoLayerRanks.cmake")
    endif()
  endforeach()
  if(from STREQUAL to OR VELQO_LAYER_RANK_${to} LESS VELQO_LAYER_RANK_${from})
    set(${out_var} TRUE PARENT_SCOPE)
  else()
    set(${out_var} FALSE PARENT_SCOPE)
  endif()
endfunction()
