# The folders of src as libraries, in the order written once in src/LAYERS (lowest first).
# Every folder is two libraries, its rules bv_<folder> and its windows bv_<folder>_ui; the
# shell is windows throughout and one library, bv_shell; app holds the programs' main.
# A library links only the libraries below it and, shared, with --no-undefined: a routine it
# calls from a folder above is a link error, as an include that runs up is a check error
# (scripts/check_include_order.sh).

set(BV_LAYERS_FILE ${CMAKE_SOURCE_DIR}/src/LAYERS)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${BV_LAYERS_FILE})
file(STRINGS ${BV_LAYERS_FILE} bv_layer_lines REGEX "^[a-z]")
set(BV_LAYERS)
foreach(line IN LISTS bv_layer_lines)
    string(REGEX MATCH "^[a-z_]+" folder "${line}")
    list(APPEND BV_LAYERS ${folder})
endforeach()

# The library of the folders' includes: "trade/X.h" is bv_trade, "trade/ui/X.h" bv_trade_ui.
function(bv_layer_library folder ui out)
    if(folder STREQUAL "shell")
        set(${out} bv_shell PARENT_SCOPE)
    elseif(ui)
        set(${out} bv_${folder}_ui PARENT_SCOPE)
    else()
        set(${out} bv_${folder} PARENT_SCOPE)
    endif()
endfunction()

# bv_link_included(target PRIVATE|PUBLIC files...)
# Links target to the libraries of the src folders its files include; those bring the
# libraries below them.
function(bv_link_included target visibility)
    set(needed)
    foreach(file IN LISTS ARGN)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
        foreach(line IN LISTS lines)
            if(NOT line MATCHES "\"([a-z_]+)/(ui/)?")
                continue()
            endif()
            set(folder ${CMAKE_MATCH_1})
            set(ui "${CMAKE_MATCH_2}")
            list(FIND BV_LAYERS ${folder} rank)
            if(rank EQUAL -1 OR folder STREQUAL "app")
                continue()
            endif()
            bv_layer_library(${folder} "${ui}" lib)
            list(APPEND needed ${lib})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES needed)
    if(needed)
        target_link_libraries(${target} ${visibility} ${needed})
    endif()
endfunction()
